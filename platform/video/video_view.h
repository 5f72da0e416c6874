#pragma once

// The video view: shows a VideoController's frames, contained and centred,
// on a fill colour where there is no picture. While `keepAwake` holds, the
// display is kept from blanking.

#include "video/keep_awake.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>

namespace tovak {

class VideoController;

class VideoView : public QQuickItem {
  Q_OBJECT
  Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)
  Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY fillColorChanged)
  Q_PROPERTY(bool keepAwake READ keepAwake WRITE setKeepAwake NOTIFY keepAwakeChanged)
  // The rectangle the picture takes, in the item's coordinates.
  Q_PROPERTY(QRectF pictureRect READ pictureRect NOTIFY pictureRectChanged)

 public:
  explicit VideoView(QQuickItem* parent = nullptr);
  ~VideoView() override;

  QObject* controller() const;
  void setController(QObject* controller);
  QColor fillColor() const { return fillColor_; }
  void setFillColor(const QColor& color);
  bool keepAwake() const { return keepAwake_.isActive(); }
  void setKeepAwake(bool keepAwake);
  QRectF pictureRect() const;

  // The picture as last shown; null before the first frame.
  QImage frame() const;

 Q_SIGNALS:
  void controllerChanged();
  void fillColorChanged();
  void keepAwakeChanged();
  void pictureRectChanged();
  // A new picture is about to be shown.
  void frameChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void onFrame();

  QPointer<VideoController> controller_;
  QColor fillColor_ = Qt::black;
  QSize frameSize_;
  bool frameDirty_ = false;
  KeepAwake keepAwake_;
};

}  // namespace tovak
