#pragma once

#include <array>
#include <string_view>

#include "tovak_engine.h"

// The native plug-ins the host registers with the engine, in this order. Each
// is a library beside the executable that exports TOVAK_PLUGIN_REGISTER_SYMBOL
// (platform::PluginLibraryPath gives its file name).
inline constexpr std::array<std::string_view, 6> kPluginNames = {
    "serial_port", "video_libs", "video", "screen_info", "volume", "window_manager",
};

// Registers every plug-in whose library is there with the registrar for its
// own name; a missing one is logged and skipped. Nothing where the platform
// has no plug-in libraries.
void RegisterPlugins(TovakEngineRef engine);
