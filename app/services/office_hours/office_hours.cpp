/*
 * Moves the kiosk between open, closing, asleep and woken after hours, judging by the weekly
 * schedule and the time of the last touch. update() compares the state with both, makes at most
 * one transition, then asks the clock to call it again at the next moment that could matter. The
 * event filter records touches and, while the kiosk sleeps, withholds input and wakes it at a
 * press. Sleeping and opening also suspend and resume the attract loop's timer.
 */
#include "services/office_hours/office_hours.h"

#include "env/env.h"
#include "log/log.h"
#include "routers/app_router.h"
#include "scope/service_scope.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "services/idle_video.h"
#include "services/visit_log/visit_log.h"
#include "services/visitor_input.h"
#include "time/wall_clock.h"

#include <QCoreApplication>
#include <QEvent>

#include <variant>

namespace tovak {
namespace {

bool endsATouch(const QEvent& event) {
  return event.type() == QEvent::MouseButtonRelease || event.type() == QEvent::TouchEnd ||
         event.type() == QEvent::TouchCancel || event.type() == QEvent::KeyRelease;
}

bool startsATouch(const QEvent& event) {
  return event.type() == QEvent::MouseButtonPress || event.type() == QEvent::TouchBegin ||
         event.type() == QEvent::KeyPress;
}

}  // namespace

std::optional<OpenHours> OfficeHours::scheduleFromEnv() {
  const QString text = Env::instance().get(QStringLiteral("OPEN_HOURS"));
  // Tests for null, not for empty: an empty but non-null text goes on to the parser, which rejects
  // it, so it gets logged.
  if (text.isNull()) return std::nullopt;
  auto parsed = OpenHours::parse(text);
  if (const QString* error = std::get_if<QString>(&parsed)) {
    logFailure(lcApp(), QStringLiteral("OPEN_HOURS \"%1\" is %2; the kiosk keeps no office hours").arg(text, *error));
    return std::nullopt;
  }
  return std::get<OpenHours>(std::move(parsed));
}

OfficeHours::OfficeHours(OpenHours schedule, Router& router, ServiceScope& scope, IdleVideoTimer* idle,
                         WallClock& clock, QTimeZone zone, std::unique_ptr<native::DisplayPower> display,
                         QObject* parent)
    : QObject(parent),
      schedule_(std::move(schedule)),
      router_(router),
      scope_(scope),
      idle_(idle),
      clock_(clock),
      zone_(std::move(zone)),
      display_(std::move(display)),
      lastTouch_(clock_.now()) {
  QCoreApplication::instance()->installEventFilter(this);
  // A start outside office hours begins as closing, not asleep. With lastTouch_ set to now, a
  // kiosk started at 22:00 goes to sleep at 22:02 if nobody touches it.
  state_ = schedule_.isOpen(clock_.now(), zone_) ? State::open : State::closing;
  if (state_ == State::open) {
    const std::optional<QDateTime> closes = schedule_.nextChange(clock_.now(), zone_);
    qCInfo(lcApp).noquote() << QStringLiteral("Office hours: open until %1")
                                   .arg(closes ? OpenHours::whenText(*closes, zone_) : QStringLiteral("further notice"));
  }
  update();
}

OfficeHours::~OfficeHours() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool OfficeHours::eventFilter(QObject* watched, QEvent* event) {
  // Releases are let past this test too, because one of them has to end the swallowing below.
  if (!isVisitorInput(*event) && !endsATouch(*event)) return QObject::eventFilter(watched, event);
  if (swallowingTouch_) {
    // The rest of the waking touch, its lift included, reaches nothing.
    if (endsATouch(*event)) swallowingTouch_ = false;
    return true;
  }
  if (!isVisitorInput(*event)) return QObject::eventFilter(watched, event);
  lastTouch_ = clock_.now();
  if (state_ == State::asleep && startsATouch(*event)) {
    // wake() leaves the asleep state at once, so from here on this flag alone keeps the rest of
    // the touch from the page.
    swallowingTouch_ = true;
    wake();
    return true;
  }
  // The quiet time's wake-up finds this touch when it comes, and waits on.
  if (state_ == State::asleep) return true;
  return QObject::eventFilter(watched, event);
}

QDateTime OfficeHours::quietUntil(std::chrono::minutes quiet) const {
  return lastTouch_.addSecs(std::chrono::duration_cast<std::chrono::seconds>(quiet).count());
}

// What the schedule and the last touch say now, then the next moment either
// can change it.
void OfficeHours::update() {
  const QDateTime now = clock_.now();
  const bool scheduledOpen = schedule_.isOpen(now, zone_);
  switch (state_) {
    case State::open:
      // Only the state changes in this pass, even if the quiet time is long over. With closing at
      // 20:00 and the last touch at 19:30, planNextWake() asks for a wake at once and the next
      // pass goes to sleep.
      if (!scheduledOpen) setState(State::closing);
      break;
    case State::closing:
      if (scheduledOpen)
        setState(State::open);
      else if (now >= quietUntil(kQuietBeforeSleep))
        sleep();
      break;
    case State::asleep:
      if (scheduledOpen) open();
      break;
    case State::wokenAfterHours:
      if (scheduledOpen)
        open();
      else if (now >= quietUntil(kAwakeAfterHours))
        sleep();
      break;
  }
  planNextWake();
}

// Touches do not replan; they only move lastTouch_. If a wake is due at 20:02 and a touch comes at
// 20:01, update() finds the quiet time now ends at 20:03 and plans for that.
void OfficeHours::planNextWake() {
  const QDateTime now = clock_.now();
  std::optional<QDateTime> next = schedule_.nextChange(now, zone_);
  const auto sooner = [&next](const QDateTime& at) {
    if (!next || at < *next) next = at;
  };
  if (state_ == State::closing) sooner(std::max(now, quietUntil(kQuietBeforeSleep)));
  if (state_ == State::wokenAfterHours) sooner(std::max(now, quietUntil(kAwakeAfterHours)));
  // A schedule that never changes, such as 24/7, leaves `next` empty when no quiet time is
  // running, and no wake is asked for.
  if (next) clock_.wakeAt(*next, [this] { update(); });
}

void OfficeHours::setState(State state) {
  if (state == state_) return;
  state_ = state;
  Q_EMIT stateChanged();
}

void OfficeHours::sleep() {
  router_.replaceAll({MainRoute()});
  // Read before setSuspended() stops the show; read later it would be false and a second all-off
  // would be sent.
  const bool showWasOn = idle_ && idle_->lightShowRunning();
  // A light show ends with every lamp off: that is the one command then.
  if (idle_) idle_->setSuspended(true);
  if (!showWasOn) scope_.get<WritePortCommandCubit>()->writeCommandDisableEnableAllInPort();
  setState(State::asleep);
  if (const std::string why = display_->unavailable(); !why.empty()) {
    // exchange() returns the old value while setting the flag, so the line is logged once per run
    // and not at every sleep.
    if (!std::exchange(toldNoPowerControl_, true))
      qCInfo(lcApp).noquote() << QStringLiteral("Office hours: the display's power is not switched (%1); the window shows black")
                                     .arg(QString::fromStdString(why));
  } else {
    display_->setOn(false);
  }
  if (scope_.provides<VisitLog>()) scope_.get<VisitLog>()->upkeep();
  const std::optional<QDateTime> opens = schedule_.nextChange(clock_.now(), zone_);
  qCInfo(lcApp).noquote() << QStringLiteral("Office hours: closed until %1")
                                 .arg(opens ? OpenHours::whenText(*opens, zone_) : QStringLiteral("further notice"));
}

void OfficeHours::wake() {
  if (display_->unavailable().empty()) display_->setOn(true);
  setState(State::wokenAfterHours);
  // wake() is called from the event filter, not from update(), so it must plan the end of the ten
  // minutes itself.
  planNextWake();
}

// Serves the asleep and woken states. A kiosk still closing returns to open through setState()
// alone, as its display and idle timer were not yet touched.
void OfficeHours::open() {
  // Kept before setState() overwrites the state it is read from.
  const bool wasAsleep = state_ == State::asleep;
  if (display_->unavailable().empty()) display_->setOn(true);
  // Staff at work after hours keep their page; a sleeping kiosk opens on the main page.
  if (wasAsleep) router_.replaceAll({MainRoute()});
  if (idle_) idle_->setSuspended(false);
  setState(State::open);
  const std::optional<QDateTime> closes = schedule_.nextChange(clock_.now(), zone_);
  qCInfo(lcApp).noquote() << QStringLiteral("Office hours: open until %1")
                                 .arg(closes ? OpenHours::whenText(*closes, zone_) : QStringLiteral("further notice"));
}

}  // namespace tovak
