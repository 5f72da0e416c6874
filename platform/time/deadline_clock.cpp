#include "time/deadline_clock.h"

#include <algorithm>

namespace tovak {

EventLoopClock::EventLoopClock() {
  timer_.setSingleShot(true);
  // A coarse timer may fire up to 5 % early; a lamp must never go out before its time.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // A wake-up may set the next one: take this one out first.
    const std::function<void()> wake = std::move(wake_);
    if (wake) wake();
  });
}

void EventLoopClock::wakeAt(TimePoint at, std::function<void()> wake) {
  wake_ = std::move(wake);
  // Rounded up to the next millisecond, so that it never comes before `at`.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::max(at - now(), TimePoint::duration::zero()));
  timer_.start(wait);
}

void ManualClock::wakeAt(TimePoint at, std::function<void()> wake) { wake_.emplace(at, std::move(wake)); }

void ManualClock::advance(std::chrono::milliseconds by) {
  const TimePoint until = now_ + by;
  while (wake_ && wake_->first <= until) {
    now_ = std::max(now_, wake_->first);
    const std::function<void()> wake = std::move(wake_->second);
    wake_.reset();
    wake();
  }
  now_ = until;
}

}  // namespace tovak
