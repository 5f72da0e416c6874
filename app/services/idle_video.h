#pragma once

// The attract loop of an unattended kiosk: after a stretch without any touch,
// mouse or key, the pages give way to the video page and the model's lamps go
// off. A touch anywhere starts the stretch again; while the video page is on
// top the timer does nothing. With the light show (IDLE_LIGHT_SHOW), the
// model plays it from the start of the loop until the first touch, and again
// when a stretch passes with the video page still on top.

#include "services/idle_light_show.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace tovak {

class Router;
class ServiceScope;

class IdleVideoTimer : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kDefaultIdle{300};

  // The `.env` key IDLE_VIDEO_SECONDS: absent means the default, 0 switches
  // the loop off (none); text that is not a whole number of seconds is
  // logged and the default taken.
  static std::optional<std::chrono::seconds> idleFromEnv();

  // Watches every input event of the application while it lives.
  IdleVideoTimer(Router& router, ServiceScope& scope, std::chrono::milliseconds idle, bool lightShow = false,
                 QObject* parent = nullptr);
  ~IdleVideoTimer() override;

  bool eventFilter(QObject* watched, QEvent* event) override;
  // What a touch does to the loop, for a touch that came another way (the
  // fleet's light command): the idle time starts again, the show ends.
  void touched();

  // While the sales office is closed: no attract loop and no light show (a
  // show playing stops, all lamps off). Resumed, the idle time counts from
  // then.
  void setSuspended(bool suspended);
  bool suspended() const { return suspended_; }
  bool lightShowRunning() const { return lightShow_ && lightShow_->isRunning(); }

 private:
  void onIdle();

  Router& router_;
  ServiceScope& scope_;
  QTimer timer_;
  std::unique_ptr<IdleLightShow> lightShow_;
  bool suspended_ = false;
};

}  // namespace tovak
