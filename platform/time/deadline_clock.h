#pragma once

// Time for what waits on the event loop until a deadline: now, and one
// wake-up at a time. The kiosk's clock is the steady clock with a precise
// timer; a test's clock is advanced by the test, so that waiting half a
// second costs it nothing.

#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace tovak {

class DeadlineClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~DeadlineClock() = default;
  virtual TimePoint now() const = 0;
  // Calls `wake` once, on the event loop, no earlier than `at`; replaces the
  // wake-up set before.
  virtual void wakeAt(TimePoint at, std::function<void()> wake) = 0;
  virtual void cancelWake() = 0;
};

class EventLoopClock final : public DeadlineClock {
 public:
  EventLoopClock();

  TimePoint now() const override { return std::chrono::steady_clock::now(); }
  void wakeAt(TimePoint at, std::function<void()> wake) override;
  void cancelWake() override { timer_.stop(); }

 private:
  QTimer timer_;
  std::function<void()> wake_;
};

// Moves only when told: advance() runs the wake-up that falls due.
class ManualClock final : public DeadlineClock {
 public:
  TimePoint now() const override { return now_; }
  void wakeAt(TimePoint at, std::function<void()> wake) override;
  void cancelWake() override { wake_.reset(); }
  // Moves time on by `by`, running each wake-up due on the way at its time.
  void advance(std::chrono::milliseconds by);

 private:
  TimePoint now_{};
  std::optional<std::pair<TimePoint, std::function<void()>>> wake_;
};

}  // namespace tovak
