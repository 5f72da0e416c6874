#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace tovak {

struct PlatformPlugin {
  QString name;
  std::function<void()> registerWith;
};

// The platform plug-ins whose registration lives in the application.
std::vector<PlatformPlugin> platformPlugins();

// Registers each plug-in on its own; one that fails prints a line naming it
// and the error, and the others still run.
void registerPlugins(const std::vector<PlatformPlugin>& plugins = platformPlugins());

}  // namespace tovak
