#include "video/video_controller.h"

#include "video/mpv_library.h"
#include "video/mpv_player.h"

#include <QMetaObject>

namespace tovak {

VideoController::VideoController(MpvPlayer& player, QObject* parent)
    : QObject(parent), library_(&MpvLibrary::get()), player_(player) {
  char api[] = MPV_RENDER_API_TYPE_SW;
  mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (const int error = library_->render_context_create(&render_, player.handle(), params); error < 0)
    throw MpvError(QStringLiteral("cannot create libmpv's software renderer"), error);
  connect(&player, &MpvPlayer::videoSizeChanged, this, &VideoController::resize);
  // Called on one of libmpv's threads: only hand the news to ours.
  library_->render_context_set_update_callback(
      render_,
      [](void* self) {
        QMetaObject::invokeMethod(static_cast<VideoController*>(self), &VideoController::renderUpdate,
                                  Qt::QueuedConnection);
      },
      this);
}

// The player it draws from outlives it and frees the context with itself.
VideoController::~VideoController() {
  library_->render_context_set_update_callback(render_, nullptr, nullptr);
  player_.releaseWithPlayer(render_);
}

void VideoController::resize(int width, int height) { size_ = QSize(width, height); }

void VideoController::renderUpdate() {
  if (!(library_->render_context_update(render_) & MPV_RENDER_UPDATE_FRAME)) return;
  if (size_.isEmpty()) {
    // No size yet: let libmpv count the frame as shown.
    int skip = 1;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SKIP_RENDERING, &skip}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    library_->render_context_render(render_, params);
    return;
  }
  if (target_.size() != size_) target_ = QImage(size_, QImage::Format_RGB32);
  // Pixels of QImage::Format_RGB32 lie in memory as B, G, R, X.
  int size[2] = {target_.width(), target_.height()};
  char format[] = "bgr0";
  size_t stride = static_cast<size_t>(target_.bytesPerLine());
  int block = 0;
  mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                               {MPV_RENDER_PARAM_SW_FORMAT, format},
                               {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                               {MPV_RENDER_PARAM_SW_POINTER, target_.bits()},
                               {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (library_->render_context_render(render_, params) < 0) return;
  // Two buffers in turn; one the scene graph still shares is copied by
  // bits() before libmpv draws into it.
  std::swap(frame_, target_);
  ++frameCount_;
  Q_EMIT frameChanged();
}

}  // namespace tovak
