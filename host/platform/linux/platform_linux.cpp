// Linux (X11) implementation of the host's platform layer.
//
// The engine draws through its own connection to the X server; the host
// keeps a second one for its top-level window. Its events are read whenever
// the engine's loop sees the connection become readable.

#include "platform/platform.h"

#include "tovak_engine.h"
#include "window_rules.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace host::platform {
namespace {

Display* display = nullptr;
Atom wmProtocols = None;
Atom wmDeleteWindow = None;
Atom netWmName = None;
Atom utf8String = None;
std::unordered_map<Window, WindowMessageHandler*> handlers;
bool descriptorWatched = false;

// The full-screen kiosk's pointer.
PointerIdleWatch pointerWatch;
bool pointerHidden = false;

int logXError(Display* connection, XErrorEvent* error) {
  // Xlib's default handler ends the process; a failed request of the host's
  // window (focus on a window not yet shown, say) is not worth that.
  char text[256];
  XGetErrorText(connection, error->error_code, text, sizeof text);
  std::fprintf(stderr, "tovak: X request %d failed: %s\n", error->request_code, text);
  return 0;
}

Display* connection() {
  if (display) return display;
  display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "tovak: cannot open the X display %s\n", XDisplayName(nullptr));
    return nullptr;
  }
  XSetErrorHandler(&logXError);
  wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  utf8String = XInternAtom(display, "UTF8_STRING", False);
  return display;
}

void dispatch(Window window, Message message, MessageParams params = {}) {
  // X has no message numbers of the host's kind; the engine here ignores them.
  params.native = static_cast<std::uint32_t>(message);
  auto found = handlers.find(window);
  if (found != handlers.end()) found->second->HandleMessage(static_cast<WindowHandle>(window), message, params);
}

void readEvents(int /*descriptor*/, void* /*userData*/) {
  while (display && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case ClientMessage:
        if (event.xclient.message_type == wmProtocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == wmDeleteWindow)
          dispatch(event.xclient.window, Message::Close);
        break;
      case ConfigureNotify: {
        MessageParams params;
        params.suggested = Rect{0, 0, event.xconfigure.width, event.xconfigure.height};
        params.lparam = (static_cast<std::intptr_t>(event.xconfigure.height) << 16) | event.xconfigure.width;
        dispatch(event.xconfigure.window, Message::Size, params);
        break;
      }
      case FocusIn:
        dispatch(event.xfocus.window, Message::Activate);
        break;
      default:
        break;
    }
  }
}

void lookAtPointer(int descriptor, void* /*userData*/) {
  std::uint64_t expirations = 0;
  if (read(descriptor, &expirations, sizeof expirations) != sizeof expirations || !display) return;
  Window root, child;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned buttons = 0;
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons))
    return;
  const bool hide =
      pointerWatch.Observe(rootX, rootY, static_cast<int>(expirations) * PointerIdleWatch::kLookEveryMs);
  if (hide == pointerHidden) return;
  // Hidden over the whole screen, the engine's window included, for as long
  // as this connection lives.
  if (hide)
    XFixesHideCursor(display, DefaultRootWindow(display));
  else
    XFixesShowCursor(display, DefaultRootWindow(display));
  pointerHidden = hide;
  XFlush(display);
}

void hidePointerWhenStill() {
  int eventBase = 0, errorBase = 0;
  if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
    std::fprintf(stderr, "tovak: the X server cannot hide the pointer (no XFIXES)\n");
    return;
  }
  const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (timer < 0) return;
  itimerspec period{};
  period.it_interval.tv_nsec = PointerIdleWatch::kLookEveryMs * 1000000L;
  period.it_value = period.it_interval;
  timerfd_settime(timer, 0, &period, nullptr);
  TovakWatchDescriptor(timer, &lookAtPointer, nullptr);
}

bool isValidUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    i += length;
  }
  return true;
}

}  // namespace

void AttachConsole(void (*)()) {
  // A Linux process already writes to the terminal it was started from.
}

void InitializeCom() {}
void UninitializeCom() {}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i] ? argv[i] : "";
    arguments.push_back(isValidUtf8(argument) ? argument : std::string());
  }
  return arguments;
}

std::string ExecutableDirectory() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  std::string executable(path, static_cast<std::size_t>(length));
  const auto slash = executable.rfind('/');
  return slash == std::string::npos ? "." : executable.substr(0, slash);
}

std::optional<std::string> PluginLibraryPath(const std::string&) {
  // The application links libserialport and opens libmpv itself.
  return std::nullopt;
}

void* LoadLibraryFunction(const std::string&, const char*) {
  // Never asked: there are no plug-in libraries here.
  return nullptr;
}

MonitorHandle MonitorFromPoint(Point) {
  // X11 gives every monitor of a screen the one DPI below.
  return 0;
}

std::uint32_t MonitorDpi(MonitorHandle) {
  // The desktop's scaling, as its settings write it and Qt reads it: Xft.dpi
  // among the screen's resources; a bare X server has none.
  constexpr std::uint32_t kBaseDpi = 96;
  Display* x = connection();
  const char* resources = x ? XResourceManagerString(x) : nullptr;
  if (!resources) return kBaseDpi;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  char* type = nullptr;
  XrmValue value{};
  double dpi = 0;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
    dpi = std::strtod(value.addr, nullptr);
  XrmDestroyDatabase(database);
  return dpi >= 1 ? static_cast<std::uint32_t>(std::lround(dpi)) : kBaseDpi;
}

bool RegisterWindowClass() { return connection() != nullptr; }

void UnregisterWindowClass() {
  // The connection stays open: the loop still watches it until the process ends.
}

WindowHandle CreateTopLevelWindow(const std::string& title, Point origin, int width, int height,
                                  WindowMessageHandler* handler) {
  Display* x = connection();
  if (!x || width <= 0 || height <= 0) return 0;
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(x, DefaultScreen(x));
  attributes.event_mask = StructureNotifyMask | FocusChangeMask;
  const Window window =
      XCreateWindow(x, DefaultRootWindow(x), origin.x, origin.y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixel | CWEventMask, &attributes);
  if (!window) return 0;
  handlers[window] = handler;
  handler->OnNonClientCreate(static_cast<WindowHandle>(window));

  XStoreName(x, window, title.c_str());
  XChangeProperty(x, window, netWmName, utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = origin.x;
  hints.y = origin.y;
  hints.width = width;
  hints.height = height;
  XSetWMNormalHints(x, window, &hints);
  XSetWMProtocols(x, window, &wmDeleteWindow, 1);
  XFlush(x);
  return static_cast<WindowHandle>(window);
}

void DestroyTopLevelWindow(WindowHandle window) {
  if (!display || !window) return;
  const auto xWindow = static_cast<Window>(window);
  dispatch(xWindow, Message::Destroy);
  handlers.erase(xWindow);
  XDestroyWindow(display, xWindow);
  XFlush(display);
}

Rect ClientRect(WindowHandle window) {
  XWindowAttributes attributes{};
  if (!display || !XGetWindowAttributes(display, static_cast<Window>(window), &attributes)) return {};
  return Rect{0, 0, attributes.width, attributes.height};
}

void SetParent(WindowHandle child, WindowHandle parent) {
  if (!display || !child) return;
  XReparentWindow(display, static_cast<Window>(child), static_cast<Window>(parent), 0, 0);
  XFlush(display);
}

void MoveWindow(WindowHandle window, const Rect& rect, bool /*repaint: X repaints on its own*/) {
  if (!display || !window || rect.width() <= 0 || rect.height() <= 0) return;
  XMoveResizeWindow(display, static_cast<Window>(window), rect.left, rect.top, static_cast<unsigned>(rect.width()),
                    static_cast<unsigned>(rect.height()));
  XFlush(display);
}

void SetFocus(WindowHandle window) {
  if (!display || !window) return;
  XWindowAttributes attributes{};
  // Focus can only go to a window that is shown.
  if (!XGetWindowAttributes(display, static_cast<Window>(window), &attributes) || attributes.map_state != IsViewable)
    return;
  XSetInputFocus(display, static_cast<Window>(window), RevertToParent, CurrentTime);
  XFlush(display);
}

void ShowWindow(WindowHandle window) {
  if (!display || !window) return;
  XMapWindow(display, static_cast<Window>(window));
  XFlush(display);
}

void EnterFullScreen(WindowHandle window) {
  if (!display || !window) return;
  const auto xWindow = static_cast<Window>(window);
  // A window manager that follows the EWMH gives the window the whole screen without a frame.
  Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(display, xWindow, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&fullScreen), 1);
  // Older ones read the Motif hints: decorations given, and none.
  long motifHints[5] = {2, 0, 0, 0, 0};
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, xWindow, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(motifHints),
                  5);
  // Without a window manager (a bare X session) the window covers the screen itself.
  const int screen = DefaultScreen(display);
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.width = DisplayWidth(display, screen);
  hints.height = DisplayHeight(display, screen);
  XSetWMNormalHints(display, xWindow, &hints);
  XMoveResizeWindow(display, xWindow, 0, 0, static_cast<unsigned>(hints.width), static_cast<unsigned>(hints.height));
  XFlush(display);
  hidePointerWhenStill();
}

std::intptr_t DefaultProcessing(WindowHandle window, Message message, const MessageParams&) {
  if (message == Message::Close) DestroyTopLevelWindow(window);
  return 0;
}

std::optional<std::uint32_t> ReadAppsUseLightTheme() {
  // The window manager draws the title bar here; there is no value to follow.
  return std::nullopt;
}

void SetDarkTitleBar(WindowHandle, bool) {}

namespace {

// SIGTERM (systemd stopping the unit) ends the loop as closing the window
// does, so that the kiosk ends cleanly: it says so to its fleet, its visit
// log writes what it gathered. The handler only writes to a pipe the loop
// watches.
int terminatePipe[2] = {-1, -1};

void onTerminate(int) {
  const char byte = 1;
  (void)!::write(terminatePipe[1], &byte, 1);
}

void quitOnTerminate() {
  if (terminatePipe[0] >= 0 || ::pipe2(terminatePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = &onTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  TovakWatchDescriptor(
      terminatePipe[0],
      [](int descriptor, void*) {
        char drained[16];
        while (::read(descriptor, drained, sizeof drained) > 0) {
        }
        std::fprintf(stderr, "tovak: asked to stop (SIGTERM)\n");
        TovakPostQuitMessage(0);
      },
      nullptr);
}

}  // namespace

int RunMessageLoop() {
  quitOnTerminate();
  if (display && !descriptorWatched) {
    TovakWatchDescriptor(ConnectionNumber(display), &readEvents, nullptr);
    descriptorWatched = true;
    readEvents(0, nullptr);  // events read while the window was made
  }
  return TovakRunMessageLoop();
}

void PostQuit(int exitCode) { TovakPostQuitMessage(exitCode); }

}  // namespace host::platform
