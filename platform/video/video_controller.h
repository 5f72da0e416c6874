#pragma once

// The video output of one player: libmpv's software renderer drawing each new
// frame into memory, at the video's own size, on this object's thread. Works
// whatever the scene graph draws with, software renderer included.

#include <QImage>
#include <QObject>

struct mpv_render_context;

namespace tovak {

class MpvPlayer;
struct MpvLibrary;

class VideoController : public QObject {
  Q_OBJECT

 public:
  // Binds to `player`, which must outlive this controller. Throws MpvError
  // when libmpv refuses the render context.
  explicit VideoController(MpvPlayer& player, QObject* parent = nullptr);
  ~VideoController() override;

  // The latest frame; null before the first one.
  const QImage& frame() const { return frame_; }
  // Frames drawn so far.
  quint64 frameCount() const { return frameCount_; }

 Q_SIGNALS:
  void frameChanged();

 private:
  void renderUpdate();
  void resize(int width, int height);

  const MpvLibrary* library_;
  MpvPlayer& player_;
  mpv_render_context* render_ = nullptr;
  QImage frame_;
  QImage target_;
  QSize size_;
  quint64 frameCount_ = 0;
};

}  // namespace tovak
