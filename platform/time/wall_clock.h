#pragma once

// The calendar's time for what the office's hours decide: now, and one
// wake-up at a time. The kiosk's clock is the system's, looked at again at
// least every minute, so that a clock set right (NTP, a change of the time
// zone's rules, a machine woken from sleep) is followed within a minute. A
// test's clock moves only when the test advances it.

#include <QDateTime>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace tovak {

class WallClock {
 public:
  virtual ~WallClock() = default;
  // In UTC.
  virtual QDateTime now() const = 0;
  // Calls `wake` once, on the event loop, no earlier than `at`; replaces the
  // wake-up set before.
  virtual void wakeAt(const QDateTime& at, std::function<void()> wake) = 0;
};

class SystemWallClock final : public WallClock {
 public:
  static constexpr std::chrono::seconds kLookAgain{60};

  SystemWallClock();

  QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
  void wakeAt(const QDateTime& at, std::function<void()> wake) override;

 private:
  void check();

  QTimer timer_;
  QDateTime at_;
  std::function<void()> wake_;
};

// Moves only when told: advance() runs the wake-up that falls due.
class ManualWallClock final : public WallClock {
 public:
  explicit ManualWallClock(QDateTime start) : now_(start.toUTC()) {}

  QDateTime now() const override { return now_; }
  void wakeAt(const QDateTime& at, std::function<void()> wake) override { wake_.emplace(at, std::move(wake)); }
  // Moves time on by `by`, running each wake-up due on the way at its time.
  void advance(std::chrono::milliseconds by);

 private:
  QDateTime now_;
  std::optional<std::pair<QDateTime, std::function<void()>>> wake_;
};

}  // namespace tovak
