#pragma once

// Keeps the display from blanking while active: restarts the display's idle
// timers (screen saver, power saving) at once and then every `period`.
// Where there is no display to keep awake it does nothing.

#include "native/native.h"

#include <QTimer>

#include <chrono>

namespace tovak {

class KeepAwake {
 public:
  static constexpr std::chrono::seconds kPeriod{30};

  explicit KeepAwake(std::chrono::milliseconds period = kPeriod);
  KeepAwake(const KeepAwake&) = delete;
  KeepAwake& operator=(const KeepAwake&) = delete;

  bool isActive() const { return timer_.isActive(); }
  void setActive(bool active);
  // Resets done so far.
  int resets() const { return resets_; }

 private:
  void reset();

  QTimer timer_;
  native::DisplayIdleTimers idleTimers_;
  int resets_ = 0;
};

}  // namespace tovak
