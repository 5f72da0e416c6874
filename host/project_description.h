#pragma once

#include "platform/platform.h"

#include <string>
#include <vector>

// What the host hands the engine: where the asset bundle, the ICU data and
// the application library lie, and the arguments for the entry point.
struct ProjectDescription {
  std::string assetsPath;
  std::string icuDataPath;
  std::string appLibraryPath;
  std::vector<std::string> entrypointArguments;
};

// `dataFolder` is the folder beside the executable; the bundle folder name is
// the one the engine expects. Paths are joined with `separator`.
ProjectDescription BuildProjectDescription(const std::string& dataFolder, std::vector<std::string> arguments,
                                           char separator = host::platform::kPathSeparator);
