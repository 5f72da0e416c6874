// Linux side of the application's operating-system facilities: X11 and glibc.

#include "native/native.h"

#include <X11/Xlib.h>
#include <malloc.h>
#include <systemd/sd-daemon.h>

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

void keepLargeBlocksApart() {
  // glibc raises its threshold to the size of each mapped block freed (up to
  // 32 MB), after which pictures of a few megabytes come from the heap and
  // leave holes in it as they go; a fixed threshold keeps every block of
  // 256 KB and more in a mapping of its own.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

const char* mpvLibraryFile() { return "libmpv.so.2"; }

void notifyServiceManager(const char* state) {
  // Without NOTIFY_SOCKET (not started by systemd) this does nothing.
  sd_notify(0, state);
}

std::chrono::microseconds serviceWatchdogInterval() {
  uint64_t microseconds = 0;
  // WATCHDOG_USEC, for this process (WATCHDOG_PID) only.
  if (sd_watchdog_enabled(0, &microseconds) <= 0) return std::chrono::microseconds::zero();
  return std::chrono::microseconds(microseconds);
}

}  // namespace tovak::native
