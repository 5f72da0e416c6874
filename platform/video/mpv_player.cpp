#include "video/mpv_player.h"

#include "video/mpv_library.h"

#include <QCoro/QCoroSignal>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <clocale>
#include <cstring>
#include <utility>
#include <vector>

namespace tovak {
namespace {

enum Observed : quint64 { kPause = 1, kIdle, kWidth, kHeight };

QString mpvText(const char* text) { return text ? QString::fromUtf8(text).trimmed() : QString(); }

}  // namespace

MpvPlayer::MpvPlayer(PlayerConfiguration configuration, QObject* parent)
    : QObject(parent), configuration_(std::move(configuration)) {
  // libmpv refuses to start unless numbers are formatted the C way.
  std::setlocale(LC_NUMERIC, "C");
  library_ = &MpvLibrary::get();
  mpv_ = library_->create();
  if (!mpv_) throw MpvError(QStringLiteral("cannot create a libmpv player"), MPV_ERROR_NOMEM);
  auto option = [this](const char* name, const char* value) {
    if (const int error = library_->set_option_string(mpv_, name, value); error < 0) {
      library_->terminate_destroy(mpv_);
      mpv_ = nullptr;
      throw MpvError(QStringLiteral("libmpv option %1=%2").arg(QLatin1String(name), QLatin1String(value)), error);
    }
  };
  // Frames go to our render context only; no window, no keys, no on-screen display of mpv's own.
  option("vo", "libmpv");
  option("config", "no");
  option("input-default-bindings", "no");
  option("input-vo-keyboard", "no");
  option("osc", "no");
  option("terminal", "no");
  option("idle", "yes");
  option("keep-open", "no");
  // The view renders as soon as a frame is announced, without waiting for its display time.
  option("video-timing-offset", "0");
  if (configuration_.loop) option("loop-file", "inf");
  for (const auto& [name, value] : configuration_.options) option(name.constData(), value.constData());

  // Called on one of libmpv's threads: only hand the news to ours.
  library_->set_wakeup_callback(
      mpv_,
      [](void* self) {
        QMetaObject::invokeMethod(static_cast<MpvPlayer*>(self), &MpvPlayer::drainEvents, Qt::QueuedConnection);
      },
      this);
  if (const int error = library_->initialize(mpv_); error < 0) {
    library_->terminate_destroy(mpv_);
    mpv_ = nullptr;
    throw MpvError(QStringLiteral("cannot initialise libmpv"), error);
  }
  library_->request_log_messages(mpv_, "error");
  library_->observe_property(mpv_, kPause, "pause", MPV_FORMAT_FLAG);
  library_->observe_property(mpv_, kIdle, "idle-active", MPV_FORMAT_FLAG);
  library_->observe_property(mpv_, kWidth, "dwidth", MPV_FORMAT_INT64);
  library_->observe_property(mpv_, kHeight, "dheight", MPV_FORMAT_INT64);

  if (configuration_.ready) configuration_.ready();
}

MpvPlayer::~MpvPlayer() {
  // Commands still waiting for libmpv end with an error rather than never
  // (their coroutines, and all they hold, would stay for good). The answers
  // have no parent, so they outlive the player until their waits take them.
  for (MpvCommandAnswer* answer : std::exchange(unresumed_, {})) answer->markPlayerGone();
  for (const auto& [reply, answer] : std::exchange(pending_, {})) {
    answer->markPlayerGone();
    Q_EMIT answer->answered(MPV_ERROR_UNINITIALIZED);
  }
  if (!mpv_) return;
  library_->set_wakeup_callback(mpv_, nullptr, nullptr);
  // Taking the video down and ending the core wait for libmpv's threads
  // (some 200 ms); those waits happen off the UI thread, in that order.
  QThreadPool::globalInstance()->start([library = library_, render = render_, mpv = mpv_] {
    library->render_context_free(render);
    library->terminate_destroy(mpv);
  });
}

QCoro::Task<void> MpvPlayer::play() {
  if (!loaded_ && !configuration_.media.isEmpty()) {
    loaded_ = true;
    // GCC 12 cannot keep a braced list alive across co_await: name it first.
    const QStringList load = {QStringLiteral("loadfile"), configuration_.media};
    co_await command(load);
  }
  const QStringList resume = {QStringLiteral("set"), QStringLiteral("pause"), QStringLiteral("no")};
  co_await command(resume);
}

QCoro::Task<void> MpvPlayer::playOrPause() {
  if (idle_) {
    co_await play();
    co_return;
  }
  const QStringList cycle = {QStringLiteral("cycle"), QStringLiteral("pause")};
  co_await command(cycle);
}

void MpvPlayer::stop() {
  loaded_ = false;
  if (!mpv_) return;
  const char* args[] = {"stop", nullptr};
  if (const int error = library_->command_async(mpv_, 0, args); error < 0)
    Q_EMIT errorOccurred(MpvError(QStringLiteral("libmpv command stop"), error).what());
}

QCoro::Task<void> MpvPlayer::command(QStringList arguments) {
  if (!mpv_) throw MpvError(QStringLiteral("the player is gone"), MPV_ERROR_UNINITIALIZED);
  std::vector<QByteArray> bytes;
  for (const QString& argument : arguments) bytes.push_back(argument.toUtf8());
  std::vector<const char*> args;
  for (const QByteArray& argument : bytes) args.push_back(argument.constData());
  args.push_back(nullptr);

  const quint64 reply = nextReply_++;
  if (const int error = library_->command_async(mpv_, reply, args.data()); error < 0)
    throw MpvError(QStringLiteral("libmpv command %1").arg(arguments.join(' ')), error);
  // The answer comes with the drained events, never before this wait starts:
  // both run on this thread. A player destroyed first answers with an error,
  // after which nothing of it may be touched here.
  auto* answer = new MpvCommandAnswer();
  pending_[reply] = answer;
  unresumed_.insert(answer);
  const int error = co_await qCoro(answer, &MpvCommandAnswer::answered);
  answer->deleteLater();
  if (answer->playerGone()) throw MpvError(QStringLiteral("the player is gone"), MPV_ERROR_UNINITIALIZED);
  unresumed_.erase(answer);
  if (error < 0) throw MpvError(QStringLiteral("libmpv command %1").arg(arguments.join(' ')), error);
}

void MpvPlayer::drainEvents() {
  QPointer<MpvPlayer> self(this);
  while (self && mpv_) {
    mpv_event* event = library_->wait_event(mpv_, 0);
    if (event->event_id == MPV_EVENT_NONE) break;
    handle(*event);
  }
}

void MpvPlayer::handle(const mpv_event& event) {
  switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
      const auto* property = static_cast<const mpv_event_property*>(event.data);
      if (property->format == MPV_FORMAT_FLAG) {
        const bool value = *static_cast<const int*>(property->data) != 0;
        if (event.reply_userdata == kPause) pause_ = value;
        if (event.reply_userdata == kIdle) idle_ = value;
        updatePlaying();
      } else if (property->format == MPV_FORMAT_INT64) {
        const auto value = static_cast<int>(*static_cast<const int64_t*>(property->data));
        if (event.reply_userdata == kWidth) width_ = value;
        if (event.reply_userdata == kHeight) height_ = value;
        if (width_ > 0 && height_ > 0) Q_EMIT videoSizeChanged(width_, height_);
      }
      break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
      const auto* message = static_cast<const mpv_event_log_message*>(event.data);
      Q_EMIT errorOccurred(QStringLiteral("%1: %2").arg(mpvText(message->prefix), mpvText(message->text)));
      break;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
      // The first frame of the file (or after a seek) is ready.
      started_ = true;
      updatePlaying();
      break;
    case MPV_EVENT_END_FILE: {
      const auto* end = static_cast<const mpv_event_end_file*>(event.data);
      started_ = false;
      updatePlaying();
      if (end->reason == MPV_END_FILE_REASON_ERROR) Q_EMIT errorOccurred(mpvText(library_->error_string(end->error)));
      break;
    }
    case MPV_EVENT_COMMAND_REPLY:
      if (const auto found = pending_.find(event.reply_userdata); found != pending_.end()) {
        MpvCommandAnswer* answer = found->second;
        pending_.erase(found);
        Q_EMIT answer->answered(event.error);
      }
      break;
    default:
      break;
  }
}

void MpvPlayer::updatePlaying() {
  // Looping seeks back within the file, so a loop neither ends the file nor
  // interrupts playing.
  const bool playing = started_ && !pause_ && !idle_;
  if (playing == playing_) return;
  playing_ = playing;
  Q_EMIT playingChanged(playing);
}

}  // namespace tovak
