// tovak: the desktop host. Opens the window, starts the engine in it and runs
// the message loop until the window is closed.

#include "engine_window.h"
#include "platform/platform.h"
#include "project_description.h"
#include "window_rules.h"

int main(int argc, char** argv) {
  host::platform::AttachConsole(&TovakEngineResyncOutputStreams);
  host::platform::InitializeCom();

  std::vector<std::string> arguments = host::platform::CommandLineArguments(argc, argv);
  const bool fullScreen = HasSwitch(arguments, kFullScreenSwitch);
  ProjectDescription project = BuildProjectDescription(
      host::platform::ExecutableDirectory() + host::platform::kPathSeparator + "data", std::move(arguments));

  EngineWindow window(project);
  if (!window.Create("tovak", Win32Window::Point{10, 10}, Win32Window::Size{1280, 720})) return 1;
  window.SetQuitOnClose(true);
  // Before the first frame shows the window, so it never appears framed.
  if (fullScreen) host::platform::EnterFullScreen(window.GetHandle());

  // Normally 0 once the window is closed; the application may end the
  // program earlier with its own code when it cannot start.
  const int exitCode = host::platform::RunMessageLoop();

  host::platform::UninitializeCom();
  return exitCode;
}
