// Linux side of the application's operating-system facilities: X11 and glibc.

#include "native/native.h"

#include <X11/Xlib.h>
#include <xcb/dpms.h>
#include <xcb/xcb.h>
#include <malloc.h>
#include <systemd/sd-daemon.h>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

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

namespace {

class X11DisplayPower final : public DisplayPower {
 public:
  X11DisplayPower() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
      why_ = std::getenv("WAYLAND_DISPLAY") ? "a Wayland session has no DPMS for programs" : "there is no X display";
      return;
    }
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) {
      why_ = "the X display cannot be reached";
      return;
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_dpms_id);
    if (!extension || !extension->present) {
      why_ = "the X server has no DPMS extension";
      return;
    }
    xcb_dpms_capable_reply_t* capable = xcb_dpms_capable_reply(connection_, xcb_dpms_capable(connection_), nullptr);
    if (!capable || !capable->capable) why_ = "the X server's display is not DPMS capable";
    std::free(capable);
  }
  ~X11DisplayPower() override {
    if (connection_) xcb_disconnect(connection_);
  }

  std::string unavailable() override { return why_; }

  void setOn(bool on) override {
    if (!why_.empty()) return;
    // Forcing a level needs DPMS enabled; its own timers stay as they were set.
    xcb_dpms_enable(connection_);
    xcb_dpms_force_level(connection_, on ? XCB_DPMS_DPMS_MODE_ON : XCB_DPMS_DPMS_MODE_OFF);
    xcb_flush(connection_);
  }

  std::optional<bool> isOn() override {
    if (!why_.empty()) return std::nullopt;
    xcb_dpms_info_reply_t* info = xcb_dpms_info_reply(connection_, xcb_dpms_info(connection_), nullptr);
    if (!info) return std::nullopt;
    const bool on = !info->state || info->power_level == XCB_DPMS_DPMS_MODE_ON;
    std::free(info);
    return on;
  }

 private:
  xcb_connection_t* connection_ = nullptr;
  std::string why_;
};

}  // namespace

std::unique_ptr<DisplayPower> DisplayPower::system() { return std::make_unique<X11DisplayPower>(); }

std::uint64_t residentBytes() {
  // The second field of statm: resident pages.
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  unsigned long long size = 0, resident = 0;
  const int read = std::fscanf(statm, "%llu %llu", &size, &resident);
  std::fclose(statm);
  return read == 2 ? resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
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
