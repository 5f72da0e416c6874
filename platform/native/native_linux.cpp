// Linux side of the application's operating-system facilities: X11 and glibc.

#include "native/native.h"

#include <X11/Xlib.h>
#include <malloc.h>

#include <cstdlib>

namespace tovak::native {

// A connection of our own, whatever window system Qt draws with; opened at
// the first restart.
struct DisplayIdleTimers::Connection {
  Display* display = nullptr;
  bool opened = false;
};

DisplayIdleTimers::DisplayIdleTimers() : connection_(std::make_unique<Connection>()) {}

DisplayIdleTimers::~DisplayIdleTimers() {
  if (connection_->display) XCloseDisplay(connection_->display);
}

bool DisplayIdleTimers::restart() {
  if (!connection_->opened) {
    connection_->opened = true;
    const char* name = std::getenv("DISPLAY");
    if (name && *name) connection_->display = XOpenDisplay(nullptr);
  }
  if (!connection_->display) return false;
  // As `xset s reset` does; it restarts the DPMS timers too.
  XResetScreenSaver(connection_->display);
  XFlush(connection_->display);
  return true;
}

void releaseFreeHeap() {
  // glibc keeps what the program freed for reuse until asked.
  malloc_trim(0);
}

const char* mpvLibraryFile() { return "libmpv.so.2"; }

}  // namespace tovak::native
