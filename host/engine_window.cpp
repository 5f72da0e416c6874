/*
 * Starts the engine from the project's paths and arguments, puts its view into the native window
 * and ties the two lifetimes together. Creation runs from the base window through engine and view
 * controller to plug-ins and child content, and the window shows itself on a frame callback.
 * Afterwards messages pass through the engine before the base class, for as long as the controller
 * exists.
 */
#include "engine_window.h"

#include "plugins.h"

#include <iostream>
#include <vector>

namespace platform = host::platform;

namespace {

// The application cannot start, say: the loop the host runs ends with its code.
void endLoop(void* /*userData*/, int exitCode) { platform::PostQuit(exitCode); }

}  // namespace

EngineWindow::EngineWindow(ProjectDescription project) : project_(std::move(project)) {}

// Inside a destructor the call resolves to this class's override, so the controller goes while
// project_ still exists.
EngineWindow::~EngineWindow() { OnDestroy(); }

bool EngineWindow::OnCreate() {
  if (!Win32Window::OnCreate()) return false;

  const platform::Rect frame = GetClientArea();
  std::vector<const char*> arguments;
  // These pointers borrow the text held in project_, so its argument list must not change while
  // they are in use.
  for (const std::string& argument : project_.entrypointArguments) arguments.push_back(argument.c_str());
  const TovakEngineProperties properties{project_.assetsPath.c_str(),
                                         project_.icuDataPath.c_str(),
                                         project_.appLibraryPath.c_str(),
                                         nullptr,
                                         static_cast<int>(arguments.size()),
                                         arguments.data(),
                                         &endLoop,
                                         nullptr};
  TovakEngineRef engine = TovakEngineCreate(&properties);
  if (!engine) return false;

  view_controller_ = TovakViewControllerCreate(frame.width(), frame.height(), engine);
  if (!view_controller_ || !TovakViewControllerGetEngine(view_controller_) ||
      !TovakViewControllerGetView(view_controller_)) {
    std::cerr << "Failed to create view controller." << std::endl;
    return false;
  }
  RegisterPlugins(TovakViewControllerGetEngine(view_controller_));

  SetChildContent(TovakViewGetNativeWindow(TovakViewControllerGetView(view_controller_)));

  // The window appears only once the engine has something to show in it.
  TovakEngineSetNextFrameCallback(
      TovakViewControllerGetEngine(view_controller_), [](void* self) { static_cast<EngineWindow*>(self)->Show(); },
      this);
  // Comes after the callback is registered, so that the frame it asks for can show the window.
  TovakViewControllerForceRedraw(view_controller_);
  return true;
}

void EngineWindow::OnDestroy() {
  // Null after the first pass: a repeated call skips the controller, and MessageHandler stops
  // offering messages to it.
  if (view_controller_) {
    TovakViewControllerDestroy(view_controller_);
    view_controller_ = nullptr;
  }
  Win32Window::OnDestroy();
}

std::intptr_t EngineWindow::MessageHandler(platform::WindowHandle window, platform::Message message,
                                           const platform::MessageParams& params) {
  if (view_controller_) {
    std::intptr_t result = 0;
    // A message the engine handles ends here with its result; neither the font reload nor the base
    // class sees it.
    if (TovakViewControllerHandleTopLevelWindowMessage(view_controller_, window, params.native, params.wparam,
                                                       params.lparam, &result))
      return result;
  }
  if (message == platform::Message::FontChange && view_controller_)
    TovakEngineReloadSystemFonts(TovakViewControllerGetEngine(view_controller_));
  return Win32Window::MessageHandler(window, message, params);
}
