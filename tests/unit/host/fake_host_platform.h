#pragma once

// A recording fake of the host's platform layer and of the engine's C
// interface, linked in place of the real ones: the window classes' decisions
// can be checked here, the Win32 calls only under Wine.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fake {

inline constexpr host::platform::WindowHandle kTopLevel = 11;
inline constexpr host::platform::WindowHandle kView = 22;
inline constexpr std::intptr_t kDefaultResult = 77;

struct World {
  // Platform
  std::vector<std::string> calls;
  std::optional<std::uint32_t> appsUseLightTheme;
  host::platform::Rect clientRect{0, 0, 1904, 1041};
  bool refuseWindow = false;
  host::platform::WindowHandle nextWindow = kTopLevel;
  std::map<host::platform::WindowHandle, host::platform::WindowMessageHandler*> handlers;
  // Whether the platform has plug-in libraries at all (Windows does, Linux not).
  bool pluginLibraries = true;
  // Names whose library is there: all six unless a test says otherwise.
  std::vector<std::string> installedPlugins = {"serial_port", "video_libs", "video",
                                               "screen_info", "volume",     "window_manager"};
  std::uint32_t dpi = 96;
  // Engine
  bool refuseViewController = false;
  std::optional<std::intptr_t> controllerAnswer;  // the engine handles every message with this result
  std::vector<std::string> registeredPlugins;     // in order, by registrar name
  void (*nextFrame)(void*) = nullptr;
  void* nextFrameData = nullptr;
  bool viewControllerAlive = false;
  std::vector<std::string> engineArguments;
  void (*requestQuit)(void*, int) = nullptr;  // as the engine was handed it
  void* requestQuitData = nullptr;
};

// Fresh for every test.
World& world();
void reset();

}  // namespace fake
