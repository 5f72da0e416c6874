#include "video_player_screen_state.h"

#include "app_context.h"
#include "async/detached.h"
#include "log/log.h"
#include "routers/app_router.h"
#include "scope/service_scope.h"
#include "services/visit_log/visit_log.h"
#include "services/asset_bundle.h"
#include "video/mpv_library.h"
#include "video/video_controller.h"

#include <QPointer>

namespace tovak {

VideoControlState VideoControlState::playingReported(bool v) const {
  VideoControlState next = *this;
  next.playing = v;
  next.paused = !v;
  if (next.paused) next.controlToggled = false;
  return next;
}

VideoControlState VideoControlState::videoTouched() const {
  VideoControlState next = *this;
  next.controlToggled = !controlToggled;
  return next;
}

VideoControlState::Icon VideoControlState::icon() const {
  if (!paused && !controlToggled) return Icon::none;
  return playing ? Icon::pause : Icon::play;
}

_VideoPlayerScreenState::_VideoPlayerScreenState(QObject* parent) : QObject(parent) {}

_VideoPlayerScreenState::_VideoPlayerScreenState(Router& router, PlayerConfiguration configuration, QObject* parent)
    : QObject(parent), router_(&router), configuration_(std::move(configuration)) {}

// The output is released before the player it draws from.
_VideoPlayerScreenState::~_VideoPlayerScreenState() {
  controller_.reset();
  player_.reset();
}

PlayerConfiguration _VideoPlayerScreenState::defaultConfiguration() {
  PlayerConfiguration configuration;
  configuration.media = AssetBundle::path(QStringLiteral("assets/video/demo.mp4"));
  configuration.loop = true;
  configuration.ready = [] { qCInfo(lcApp).noquote() << QStringLiteral("Видео инициализировано"); };
  return configuration;
}

QObject* _VideoPlayerScreenState::controller() const { return controller_.get(); }

void _VideoPlayerScreenState::componentComplete() {
  router_ = &AppContext::of(this).router();
  if (ServiceScope& scope = AppContext::of(this).scope(); scope.provides<VisitLog>()) visitLog_ = scope.get<VisitLog>();
  configuration_ = defaultConfiguration();
  runDetached(start(), QStringLiteral("the video page's start"));
}

void _VideoPlayerScreenState::createPlayer() {
  player_ = std::make_unique<MpvPlayer>(configuration_);
  controller_ = std::make_unique<VideoController>(*player_);
  Q_EMIT controllerChanged();
}

QCoro::Task<void> _VideoPlayerScreenState::start() {
  setState(VideoControlState{});
  // libmpv opens on a worker thread the first time the page is shown; the
  // page may be closed meanwhile.
  QPointer<_VideoPlayerScreenState> self(this);
  co_await MpvLibrary::open();
  if (!self) co_return;
  try {
    if (!player_) createPlayer();
    co_await player_->play();
  } catch (const std::exception& error) {
    // The page closed before libmpv answered: its player ended the wait, nothing failed.
    if (!self) co_return;
    // The page stays, without picture, and can still be closed.
    logFailure(lcApp(), error);
    co_return;
  }
  connect(player_.get(), &MpvPlayer::errorOccurred, this,
          [](const QString& text) { qCInfo(lcApp).noquote() << QStringLiteral("Ошибка ") + text; });
  connect(player_.get(), &MpvPlayer::playingChanged, this, &_VideoPlayerScreenState::applyPlaying);
  // Playback may have begun while the start was still being confirmed: that
  // change must not be lost, or the play icon would stay over a running clip.
  if (player_->playing() != state_.playing) applyPlaying(player_->playing());
}

void _VideoPlayerScreenState::applyPlaying(bool playing) {
  qCInfo(lcApp).noquote() << QStringLiteral("Воспроизведение: ") + (playing ? "true" : "false");
  setState(state_.playingReported(playing));
}

void _VideoPlayerScreenState::recordTouch(const QString& control) {
  if (visitLog_) visitLog_->videoPageTouched(control);
}

void _VideoPlayerScreenState::touchVideo() {
  recordTouch(QStringLiteral("video"));
  setState(state_.videoTouched());
}

void _VideoPlayerScreenState::playOrPause() {
  recordTouch(QStringLiteral("play_pause"));
  if (player_) runDetached(playOrPauseNow(), QStringLiteral("the video's play or pause"));
}

QCoro::Task<void> _VideoPlayerScreenState::playOrPauseNow() {
  QPointer<_VideoPlayerScreenState> self(this);
  try {
    co_await player_->playOrPause();
  } catch (const std::exception& error) {
    // A page closed meanwhile took its player along: nothing failed.
    if (self) logFailure(lcApp(), error);
  }
}

void _VideoPlayerScreenState::close() {
  recordTouch(QStringLiteral("close"));
  if (player_) player_->stop();
  if (router_) router_->replaceAll({MenuRoute()});
}

void _VideoPlayerScreenState::setState(const VideoControlState& state) {
  if (state == state_) return;
  state_ = state;
  Q_EMIT stateChanged();
}

}  // namespace tovak
