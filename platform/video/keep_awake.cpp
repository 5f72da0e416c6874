/*
 * Uses one repeating timer both to reset the display's idle timers and as the active flag.
 */
#include "video/keep_awake.h"

namespace tovak {

KeepAwake::KeepAwake(std::chrono::milliseconds period) {
  timer_.setInterval(period);
  QObject::connect(&timer_, &QTimer::timeout, [this] { reset(); });
}

void KeepAwake::setActive(bool active) {
  if (active == timer_.isActive()) return;
  if (!active) {
    timer_.stop();
    return;
  }
  // The first timeout comes only after a whole period.
  reset();
  timer_.start();
}

void KeepAwake::reset() {
  if (idleTimers_.restart()) ++resets_;
}

}  // namespace tovak
