/*
 * Sends the kiosk to the video page after an idle time and runs the optional lamp show beside it.
 * One single-shot timer drives both: visitor input restarts it and ends the show, its expiry opens
 * the page and starts the show. Suspending stops timer and show until resumed.
 */
#include "services/idle_video.h"

#include "env/env.h"
#include "log/log.h"
#include "routers/app_router.h"
#include "scope/service_scope.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "services/visitor_input.h"
#include "services/visit_log/visit_log.h"

#include <QCoreApplication>
#include <QEvent>

namespace tovak {

std::optional<std::chrono::seconds> IdleVideoTimer::idleFromEnv() {
  const QString text = Env::instance().get(QStringLiteral("IDLE_VIDEO_SECONDS"));
  if (text.isEmpty()) return kDefaultIdle;
  bool ok = false;
  const int seconds = text.toInt(&ok);
  if (!ok || seconds < 0) {
    logFailure(lcApp(), QStringLiteral("IDLE_VIDEO_SECONDS \"%1\" is not a number of seconds; %2 taken")
                          .arg(text)
                          .arg(kDefaultIdle.count()));
    return kDefaultIdle;
  }
  if (seconds == 0) return std::nullopt;
  return std::chrono::seconds(seconds);
}

IdleVideoTimer::IdleVideoTimer(Router& router, ServiceScope& scope, std::chrono::milliseconds idle, bool lightShow,
                               QObject* parent)
    : QObject(parent), router_(router), scope_(scope) {
  if (lightShow) lightShow_ = std::make_unique<IdleLightShow>(scope.lazy<WritePortCommandCubit>());
  timer_.setSingleShot(true);
  timer_.setInterval(idle);
  connect(&timer_, &QTimer::timeout, this, &IdleVideoTimer::onIdle);
  QCoreApplication::instance()->installEventFilter(this);
  timer_.start();
}

IdleVideoTimer::~IdleVideoTimer() {
  // The application object may already be gone when this one is destroyed at shutdown.
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void IdleVideoTimer::setSuspended(bool suspended) {
  suspended_ = suspended;
  if (suspended_) {
    timer_.stop();
    if (lightShow_) lightShow_->stop();
  } else {
    timer_.start();
  }
}

bool IdleVideoTimer::eventFilter(QObject* watched, QEvent* event) {
  // Before the touch reaches its target: the page it opens lights its own.
  if (isVisitorInput(*event)) touched();
  return QObject::eventFilter(watched, event);
}

void IdleVideoTimer::touched() {
  // Without this return, a touch while suspended would restart the timer and bring the attract
  // loop back during closed hours.
  if (suspended_) return;
  timer_.start();
  if (lightShow_) lightShow_->stop();
}

void IdleVideoTimer::onIdle() {
  // The loop is already showing; the next touch starts the stretch again.
  if (router_.topRouteName() != QLatin1String("VideoPlayerRoute")) {
    router_.replaceAll({VideoPlayerRoute()});
    if (scope_.provides<VisitLog>()) scope_.get<VisitLog>()->attractLoopStarted();
    scope_.get<WritePortCommandCubit>()->writeCommandDisableEnableAllInPort();
  }
  // Comes after the all-off above, which drops lamp commands still waiting in the holder and would
  // take the show's first one with it. On an expiry with the video page already on top only this
  // line acts, and start() leaves a running show alone.
  if (lightShow_) lightShow_->start();
}

}  // namespace tovak
