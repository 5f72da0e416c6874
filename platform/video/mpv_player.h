#pragma once

// A media player on libmpv. Everything it reports (playing state, errors,
// the end of a command) arrives on the thread that created it: libmpv's
// wake-ups are queued onto that thread's event loop, which then drains the
// player's events without waiting.

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include "video/mpv_error.h"

#include <functional>
#include <map>
#include <set>
#include <optional>

struct mpv_handle;
struct mpv_event;

struct mpv_render_context;

namespace tovak {

struct MpvLibrary;

// The answer to one libmpv command, announced once: an awaiting coroutine
// listens to this object alone, so answers to other commands can never reach
// a wait that has already ended. The wait resumes later than the answer
// comes (QCoro delivers it queued), so the answer also tells whether the
// player went away meanwhile: then nothing of it may be touched.
class MpvCommandAnswer : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  bool playerGone() const { return playerGone_; }
  void markPlayerGone() { playerGone_ = true; }

 Q_SIGNALS:
  void answered(int error);

 private:
  bool playerGone_ = false;
};

struct PlayerConfiguration {
  // What the player holds: `play()` starts it; empty holds nothing.
  QString media;
  // Play the media again and again.
  bool loop = false;
  // Further libmpv options, by name.
  QList<std::pair<QByteArray, QByteArray>> options;
  // Called once the player exists and libmpv is initialised.
  std::function<void()> ready;
};

class MpvPlayer : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)

 public:
  // Throws MpvError when libmpv cannot be opened or refuses to create or
  // initialise a player. Opens libmpv on this thread unless MpvLibrary::open()
  // has done so already.
  explicit MpvPlayer(PlayerConfiguration configuration = {}, QObject* parent = nullptr);
  ~MpvPlayer() override;

  mpv_handle* handle() const { return mpv_; }
  // Playing: the media's frames run and it is not paused. False until
  // libmpv says otherwise.
  bool playing() const { return playing_; }

  // Starts playback of what the player holds (loading it the first time).
  // Finishes when libmpv has taken the commands; throws MpvError if it refuses.
  QCoro::Task<void> play();
  // Between playing and paused.
  QCoro::Task<void> playOrPause();
  // Stops playback and forgets the media; nobody waits for it (a failure
  // arrives as an error).
  void stop();

  // A render context drawing this player's video, handed over when its
  // drawer goes: freed with the player, off the UI thread, before the core
  // ends (freeing it waits for libmpv to take the video down).
  void releaseWithPlayer(mpv_render_context* render) { render_ = render; }

 Q_SIGNALS:
  // Only changes are delivered.
  void playingChanged(bool playing);
  void errorOccurred(const QString& text);
  // The size of the video's picture, once known or changed.
  void videoSizeChanged(int width, int height);

 private:
  QCoro::Task<void> command(QStringList arguments);
  void drainEvents();
  void handle(const mpv_event& event);
  void updatePlaying();

  const MpvLibrary* library_ = nullptr;
  mpv_handle* mpv_ = nullptr;
  mpv_render_context* render_ = nullptr;
  PlayerConfiguration configuration_;
  bool loaded_ = false;
  bool playing_ = false;
  bool pause_ = false;
  bool idle_ = true;
  bool started_ = false;
  int width_ = 0;
  int height_ = 0;
  quint64 nextReply_ = 1;
  // Commands sent and not answered yet, by reply number; owned by the player.
  std::map<quint64, MpvCommandAnswer*> pending_;
  // Answers whose waits have not yet resumed; taken by the waits themselves.
  std::set<MpvCommandAnswer*> unresumed_;
};

}  // namespace tovak
