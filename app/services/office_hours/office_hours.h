#pragma once

// OPEN_HOURS: the kiosk sleeps while the sales office is closed.
//
// - Closing: once the schedule says closed and nobody has touched the screen
//   for two minutes (a visitor is never cut off), the kiosk goes to the main
//   page, stops the attract loop and the light show, switches the model all
//   off (one command), shows a black window and switches the display off
//   (DPMS, where the X server has it), and says until when it is closed.
// - While asleep it sends no lamp command of its own; the night's work goes
//   on (the plans drawn ahead, the visit log's upkeep, the watchdog).
// - A touch while asleep only wakes it: the screen comes on for staff, and
//   that touch reaches nothing. Woken after hours the kiosk works fully, with
//   no attract loop, and sleeps again after ten minutes without a touch.
// - Opening: the screen on and the main page, the idle time counted from
//   then, and a line saying until when it is open.

#include "native/native.h"
#include "services/office_hours/open_hours.h"

#include <QObject>
#include <QTimeZone>

#include <chrono>
#include <memory>
#include <optional>

namespace tovak {

class IdleVideoTimer;
class Router;
class ServiceScope;
class WallClock;

class OfficeHours : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool screenDark READ screenDark NOTIFY stateChanged)

 public:
  static constexpr std::chrono::minutes kQuietBeforeSleep{2};
  static constexpr std::chrono::minutes kAwakeAfterHours{10};

  enum class State {
    open,
    closing,     // closed by the schedule, a visitor still there
    asleep,
    wokenAfterHours,
  };

  // From the `.env` key OPEN_HOURS: none when absent, or when malformed (one
  // line naming where, and the kiosk always open).
  static std::optional<OpenHours> scheduleFromEnv();

  // Watches every input event of the application while it lives: install it
  // after the other watchers (the attract loop's, the plan walk's), so that
  // it sees a touch first and can keep a waking touch from them.
  OfficeHours(OpenHours schedule, Router& router, ServiceScope& scope, IdleVideoTimer* idle, WallClock& clock,
              QTimeZone zone, std::unique_ptr<native::DisplayPower> display, QObject* parent = nullptr);
  ~OfficeHours() override;

  State state() const { return state_; }
  // The window shows black: asleep.
  bool screenDark() const { return state_ == State::asleep; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 Q_SIGNALS:
  void stateChanged();

 private:
  void update();
  void sleep();
  void wake();
  void open();
  void setState(State state);
  void planNextWake();
  QDateTime quietUntil(std::chrono::minutes quiet) const;

  const OpenHours schedule_;
  Router& router_;
  ServiceScope& scope_;
  IdleVideoTimer* const idle_;
  WallClock& clock_;
  const QTimeZone zone_;
  std::unique_ptr<native::DisplayPower> display_;
  State state_ = State::open;
  QDateTime lastTouch_;
  // A waking touch is kept from the screen until its finger lifts.
  bool swallowingTouch_ = false;
  bool toldNoPowerControl_ = false;
};

}  // namespace tovak
