#pragma once

// The operating-system facilities the host needs, behind one small interface:
// console, COM, command line, plug-in libraries, monitors and their DPI,
// top-level windows and their messages, the pointer, the system theme, and
// the message loop. Each platform has its own
// implementation file; the host's window logic is shared.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host::platform {

#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

using WindowHandle = std::intptr_t;
using MonitorHandle = std::intptr_t;

struct Point {
  int x = 0;
  int y = 0;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

enum class Message : std::uint32_t {
  Close,                // the user asked to close the window
  Destroy,              // the window is being destroyed
  DpiChanged,           // `suggested` holds the rectangle the system proposes
  Size,                 // the client area changed its size
  Activate,             // the window became the active one
  ColorizationChanged,  // the system's accent or theme changed
  FontChange,           // fonts were installed or removed
  Other,                // any message the host itself does not act on
};

struct MessageParams {
  // The system's own number of the message: what the engine is offered and
  // what default processing needs.
  std::uint32_t native = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
  Rect suggested;
};

// Receives the messages of one window (the window procedure's target).
class WindowMessageHandler {
 public:
  virtual ~WindowMessageHandler() = default;
  // First message of a new window: its handle is known from here on.
  virtual void OnNonClientCreate(WindowHandle window) = 0;
  virtual std::intptr_t HandleMessage(WindowHandle window, Message message, const MessageParams& params) = 0;
};

// Attaches to the parent's console (or, under a debugger, creates one and
// redirects the standard streams to it); `resyncEngineStreams` runs after a
// redirection.
void AttachConsole(void (*resyncEngineStreams)());
void InitializeCom();
void UninitializeCom();

// The arguments after the program name, as UTF-8; one that cannot be
// converted becomes empty text.
std::vector<std::string> CommandLineArguments(int argc, char** argv);
std::string ExecutableDirectory();

// The file of the plug-in library `name` beside the executable; none where
// the platform has no plug-in libraries (Linux: the application links
// libserialport and opens libmpv itself).
std::optional<std::string> PluginLibraryPath(const std::string& name);
// The exported function `symbol` of the library at `path`, which stays loaded
// for the rest of the process; nullptr when the library or the function is missing.
void* LoadLibraryFunction(const std::string& path, const char* symbol);

// The monitor nearest to `point`.
MonitorHandle MonitorFromPoint(Point point);
// The dots per inch the desktop's scaling gives `monitor`; 96 (100 %) where
// the system tells none.
std::uint32_t MonitorDpi(MonitorHandle monitor);

bool RegisterWindowClass();
void UnregisterWindowClass();
// A hidden top-level window; 0 when the system refuses.
WindowHandle CreateTopLevelWindow(const std::string& title, Point origin, int width, int height,
                                  WindowMessageHandler* handler);
// Sends Destroy to the window's handler, then destroys the window.
void DestroyTopLevelWindow(WindowHandle window);
Rect ClientRect(WindowHandle window);
void SetParent(WindowHandle child, WindowHandle parent);
void MoveWindow(WindowHandle window, const Rect& rect, bool repaint);
void SetFocus(WindowHandle window);
void ShowWindow(WindowHandle window);
// The kiosk's full-screen mode, before the window is first shown: no frame,
// covering the screen, the pointer hidden while it stands still (see
// PointerIdleWatch).
void EnterFullScreen(WindowHandle window);
std::intptr_t DefaultProcessing(WindowHandle window, Message message, const MessageParams& params);

// The system's "apps use the light theme" value; none where it cannot be read.
std::optional<std::uint32_t> ReadAppsUseLightTheme();
void SetDarkTitleBar(WindowHandle window, bool dark);

// Gets and dispatches messages until a quit is posted; returns its exit code.
int RunMessageLoop();
// Ends the message loop with `exitCode`: the window's last close, or the
// engine when the application asks to end the program.
void PostQuit(int exitCode);

}  // namespace host::platform
