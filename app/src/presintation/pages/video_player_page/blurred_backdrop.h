#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tovak {

class VideoView;

// A Gaussian blur of `image` (sigma in pixels), computed as three box blurs
// in each direction; the edges repeat their outermost pixels.
QImage gaussianBlurred(const QImage& image, qreal sigma);

// A round patch of the video behind it, blurred and darkened: the close
// button's background. Drawn on the CPU from the video's own frames, so it
// works with the software scene graph too (no shader effects there).
class BlurredBackdrop : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(qreal sigma MEMBER sigma_ NOTIFY sourceChanged)
  Q_PROPERTY(QColor tint MEMBER tint_ NOTIFY sourceChanged)

 public:
  explicit BlurredBackdrop(QQuickItem* parent = nullptr);

  QQuickItem* source() const;
  void setSource(QQuickItem* source);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void sourceChanged();

 private:
  QPointer<VideoView> source_;
  qreal sigma_ = 30;
  QColor tint_ = QColor(0, 0, 0, 51);
};

}  // namespace tovak
