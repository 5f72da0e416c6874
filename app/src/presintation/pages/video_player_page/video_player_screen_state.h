#pragma once

#include "video/mpv_player.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tovak {

class Router;
class VideoController;
class VisitLog;

// What the video page's centre control shows: the rules of `paused`,
// `controlToggled` and the latest playing state, as one value.
struct VideoControlState {
  enum class Icon { none, play, pause };

  // True while the player does not report playing.
  bool paused = true;
  // Flipped by touches on the video.
  bool controlToggled = false;
  // The latest value the player reported; false before any.
  bool playing = false;

  // A playing-state value v: paused = not v; stopping clears the toggle.
  VideoControlState playingReported(bool v) const;
  VideoControlState videoTouched() const;
  // Shown while paused or toggled: pause while playing, else play.
  Icon icon() const;

  bool operator==(const VideoControlState&) const = default;
};

// The video page's state: the libmpv player and its video output, owned by
// the page and disposed with it, and the centre control's rules.
class _VideoPlayerScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_NAMED_ELEMENT(VideoPlayerScreenState)
  Q_PROPERTY(bool paused READ paused NOTIFY stateChanged)
  Q_PROPERTY(bool controlToggled READ controlToggled NOTIFY stateChanged)
  Q_PROPERTY(bool iconVisible READ iconVisible NOTIFY stateChanged)
  Q_PROPERTY(bool pauseIcon READ pauseIcon NOTIFY stateChanged)
  Q_PROPERTY(bool playing READ playing NOTIFY stateChanged)
  Q_PROPERTY(QObject* controller READ controller NOTIFY controllerChanged)

 public:
  explicit _VideoPlayerScreenState(QObject* parent = nullptr);
  // Without QML: the router and the player's configuration are given.
  _VideoPlayerScreenState(Router& router, PlayerConfiguration configuration, QObject* parent = nullptr);
  ~_VideoPlayerScreenState() override;

  // The page's player: the bundled clip, looped; logs its readiness.
  static PlayerConfiguration defaultConfiguration();

  const VideoControlState& state() const { return state_; }
  bool paused() const { return state_.paused; }
  bool controlToggled() const { return state_.controlToggled; }
  VideoControlState::Icon icon() const { return state_.icon(); }
  bool iconVisible() const { return icon() != VideoControlState::Icon::none; }
  bool pauseIcon() const { return icon() == VideoControlState::Icon::pause; }
  bool playing() const { return state_.playing; }
  QObject* controller() const;
  MpvPlayer* player() const { return player_.get(); }

  // Creates the player and its output, then starts playback and listens to
  // the player's streams.
  QCoro::Task<void> start();

  // One value of the player's playing-state stream.
  void applyPlaying(bool playing);
  // A touch on the video outside the centre control.
  Q_INVOKABLE void touchVideo();
  // The centre control: between playing and paused.
  Q_INVOKABLE void playOrPause();
  // The close button: stop the player, then only the menu is left.
  Q_INVOKABLE void close();

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void stateChanged();
  void controllerChanged();

 private:
  // The player's play or pause; a failure is logged unless the page has closed meanwhile.
  QCoro::Task<void> playOrPauseNow();
  void setState(const VideoControlState& state);
  void createPlayer();
  // A visitor's touch on `control`, for the visit log (in a window only).
  void recordTouch(const QString& control);

  Router* router_ = nullptr;
  std::shared_ptr<VisitLog> visitLog_;
  PlayerConfiguration configuration_;
  VideoControlState state_;
  // The output goes before its player.
  std::unique_ptr<MpvPlayer> player_;
  std::unique_ptr<VideoController> controller_;
};

}  // namespace tovak
