#include "widgets/qr_code_view.h"

#include "log/log.h"
#include "widgets/qr_code.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTransformNode>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace tovak {

QrCodeView::QrCodeView(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents);
  connect(&making_, &QFutureWatcher<QImage>::finished, this, [this] {
    // Made for a text or a box since replaced: dropped, the newer one is on its way.
    if (making_.future().resultCount() == 0 || makingFor_ != wanted_) return;
    picture_ = making_.result();
    if (picture_.isNull())
      logFailure(lcApp(), QStringLiteral("QrCodeError: no code of %1 fits %2 pixels").arg(wanted_->text).arg(wanted_->side));
    pictureChanged_ = true;
    setShown(!picture_.isNull());
    update();
  });
}

void QrCodeView::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  // The code of another text is never shown, not even until the new one is made.
  picture_ = QImage();
  pictureChanged_ = true;
  setShown(false);
  update();
  polish();
  Q_EMIT textChanged();
}

void QrCodeView::setShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  Q_EMIT shownChanged();
}

void QrCodeView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  polish();
}

void QrCodeView::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  pixelsOnScreen_.itemChange(change, value);
}

int QrCodeView::pixelSide() const {
  if (!window() || width() <= 0 || height() <= 0) return 0;
  const QRectF onScreen = mapRectToScene(boundingRect());
  return static_cast<int>(std::floor(std::min(onScreen.width(), onScreen.height()) * window()->effectiveDevicePixelRatio() + 1e-6));
}

void QrCodeView::updatePolish() {
  // Placed anew at every polish: the box may have moved on screen.
  update();
  if (!window() || !isVisible()) return;
  const Wanted wanted{text_, pixelSide()};
  // A code made for a larger box (the window just shrank) is not shown until
  // its successor comes: drawn past its box, it would leave traces there.
  if (!picture_.isNull() && picture_.width() > wanted.side) {
    picture_ = QImage();
    pictureChanged_ = true;
    setShown(false);
  }
  if (wanted_ == wanted) return;
  wanted_ = wanted;
  if (wanted.text.isEmpty() || wanted.side <= 0) return;
  makingFor_ = wanted;
  making_.setFuture(QtConcurrent::run(&qr_code::picture, wanted.text, wanted.side));
}

QrCodeView::Placement QrCodeView::placement() const {
  const qreal ratio = window()->effectiveDevicePixelRatio();
  const QRectF onScreen = mapRectToScene(boundingRect());
  const qreal scale = onScreen.width() / width();
  const QSizeF code = picture_.size();
  // The code's corner, centred in the box, on a whole device pixel.
  const QPointF corner(std::round(onScreen.left() * ratio + (onScreen.width() * ratio - code.width()) / 2),
                       std::round(onScreen.top() * ratio + (onScreen.height() * ratio - code.height()) / 2));
  return {scale, QRectF(mapFromScene(corner / ratio) * scale, code / ratio)};
}

QSGNode* QrCodeView::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
  if (picture_.isNull() || width() <= 0) {
    delete oldNode;
    return nullptr;
  }
  // The page's scale undone: the picture is drawn one texel to one device
  // pixel, which every renderer (the software one too) copies exactly.
  auto* unscaled = static_cast<QSGTransformNode*>(oldNode);
  if (!unscaled) {
    unscaled = new QSGTransformNode;
    auto* image = window()->createImageNode();
    image->setOwnsTexture(true);
    image->setFiltering(QSGTexture::Nearest);
    unscaled->appendChildNode(image);
    pictureChanged_ = true;
  }
  auto* image = static_cast<QSGImageNode*>(unscaled->firstChild());
  if (pictureChanged_) {
    image->setTexture(window()->createTextureFromImage(picture_));
    pictureChanged_ = false;
  }
  const Placement place = placement();
  QMatrix4x4 matrix;
  matrix.scale(1 / place.scale, 1 / place.scale);
  unscaled->setMatrix(matrix);
  image->setRect(place.rect);
  return unscaled;
}

}  // namespace tovak
