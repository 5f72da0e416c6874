/*
 * Waits for a calendar time in short slices, comparing the clock with the target again after each,
 * while the manual clock steps through due wake-ups in advance().
 */
#include "time/wall_clock.h"

#include <algorithm>

namespace tovak {

SystemWallClock::SystemWallClock() {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] { check(); });
}

void SystemWallClock::wakeAt(const QDateTime& at, std::function<void()> wake) {
  at_ = at;
  wake_ = std::move(wake);
  check();
}

void SystemWallClock::check() {
  if (!wake_) return;
  const qint64 left = now().msecsTo(at_);
  if (left <= 0) {
    // A wake-up may set the next one: take this one out first.
    const std::function<void()> wake = std::move(wake_);
    wake_ = nullptr;
    wake();
    return;
  }
  // With 150 s left the waits are about 60, 60 and 30 s; a clock changed meanwhile counts from the
  // next look.
  timer_.start(std::min<qint64>(left, std::chrono::milliseconds(kLookAgain).count()));
}

void ManualWallClock::advance(std::chrono::milliseconds by) {
  const QDateTime until = now_.addMSecs(by.count());
  while (wake_ && wake_->first <= until) {
    now_ = std::max(now_, wake_->first);
    const std::function<void()> wake = std::move(wake_->second);
    wake_.reset();
    wake();
  }
  now_ = until;
}

}  // namespace tovak
