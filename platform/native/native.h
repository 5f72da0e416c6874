#pragma once

// The operating-system facilities the application needs, behind one small
// interface: native_linux.cpp and native_windows.cpp, each compiled only on
// its own system. The Windows side needs no Qt, so the Windows host's cross
// build compiles it too.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tovak::native {

// The display's idle timers (screen saver, power saving), restarted as a
// touch would restart them.
class DisplayIdleTimers {
 public:
  DisplayIdleTimers();
  ~DisplayIdleTimers();
  DisplayIdleTimers(const DisplayIdleTimers&) = delete;
  DisplayIdleTimers& operator=(const DisplayIdleTimers&) = delete;

  // False where there is no display to keep awake (Linux without an X display).
  bool restart();

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

// The display's power, switched off while the sales office is closed and on
// again for the day or a waking touch. On Linux through X11's DPMS; where
// the X server has none (Xvfb, the dummy driver, some drivers) or on
// Wayland, nothing is switched and unavailable() says why.
class DisplayPower {
 public:
  virtual ~DisplayPower() = default;
  // The system's display.
  static std::unique_ptr<DisplayPower> system();

  // Empty where the power can be switched; otherwise why not.
  virtual std::string unavailable() = 0;
  virtual void setOn(bool on) = 0;
  // As the display reports it; none where it cannot be read.
  virtual std::optional<bool> isOn() = 0;
};

// The bytes of this process resident in memory, as the system counts them.
std::uint64_t residentBytes();

// Gives the heap's free pages back to the system.
void releaseFreeHeap();

// For a program that runs for days: large blocks (decoded pictures, drawn
// plans, video frames, answers) get mappings of their own, which go back to
// the system when freed, instead of settling in the heap and splitting it.
void keepLargeBlocksApart();

// The file of libmpv's current client interface (2.x), by the name the
// system's loader finds it under.
const char* mpvLibraryFile();

// The service manager that started the program (systemd, for a unit of
// Type=notify): tells it `state` ("READY=1", "WATCHDOG=1"). Does nothing
// where there is none to tell.
void notifyServiceManager(const char* state);
// How often the service manager wants to hear that the program lives
// (WatchdogSec=); zero when it does not watch.
std::chrono::microseconds serviceWatchdogInterval();

}  // namespace tovak::native
