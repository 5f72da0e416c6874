/*
 * Loads the listed plug-in libraries in order and calls each one's exported register function with
 * the registrar the engine gives for that name.
 */
#include "plugins.h"

#include <cstdio>
#include <optional>
#include <string>

#include "platform/platform.h"

void RegisterPlugins(TovakEngineRef engine) {
  for (const std::string_view view : kPluginNames) {
    const std::string name(view);
    const std::optional<std::string> path = host::platform::PluginLibraryPath(name);
    // No path means a platform without plug-in libraries, so it is passed over silently, unlike a
    // failed load.
    if (!path) continue;
    auto registerPlugin = reinterpret_cast<TovakPluginRegisterFunction>(
        host::platform::LoadLibraryFunction(*path, TOVAK_PLUGIN_REGISTER_SYMBOL));
    if (!registerPlugin) {
      // The kiosk still starts: only the screens that need the plug-in lose it.
      std::fprintf(stderr, "tovak: plug-in %s not loaded from %s; skipped\n", name.c_str(), path->c_str());
      continue;
    }
    registerPlugin(TovakEngineGetPluginRegistrar(engine, name.c_str()));
  }
}
