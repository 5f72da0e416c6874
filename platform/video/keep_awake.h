#pragma once

// Keeps the display from blanking while active. On X11 it resets the
// server's screen-saver timer (XResetScreenSaver, as `xset s reset` does)
// at once and then every `period`; the reset restarts the DPMS timers too.
// Without an X display (DISPLAY unset, other systems) it does nothing.

#include <QTimer>

#include <chrono>

struct _XDisplay;

namespace tovak {

class KeepAwake {
 public:
  static constexpr std::chrono::seconds kPeriod{30};

  explicit KeepAwake(std::chrono::milliseconds period = kPeriod);
  ~KeepAwake();
  KeepAwake(const KeepAwake&) = delete;
  KeepAwake& operator=(const KeepAwake&) = delete;

  bool isActive() const { return timer_.isActive(); }
  void setActive(bool active);
  // Resets done so far.
  int resets() const { return resets_; }

 private:
  void reset();

  QTimer timer_;
  _XDisplay* display_ = nullptr;
  bool opened_ = false;
  int resets_ = 0;
};

}  // namespace tovak
