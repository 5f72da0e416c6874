#include "svg/svg_picture.h"

#include "log/log.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>

namespace tovak {

SvgPicture::SvgPicture(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

SvgPicture::~SvgPicture() { cancelDrawing(); }

void SvgPicture::setSvg(const QString& svg) {
  if (svg == svg_) return;
  svg_ = svg;
  document_ = svg_.toUtf8();
  digest_ = document_.isEmpty() ? QByteArray() : PlanDrawing::digestOf(document_);
  // The document whose drawing is on screen already (the stored one, checked
  // again): nothing to draw, and no frame to make.
  if (!digest_.isEmpty() && loaded_ && shownKey_ && shownKey_->digest == digest_ && shownKey_->box == pixelBox()) {
    cancelDrawing();
    wanted_ = shownKey_;
    Q_EMIT svgChanged();
    return;
  }
  setLoaded(false);
  if (document_.isEmpty()) {
    cancelDrawing();
    wanted_.reset();
    shownKey_.reset();
    clearPicture();
  }
  // A picture nobody sees waits for being shown (which polishes it): a
  // polish asks the window for a frame.
  if (isVisible()) polish();
  Q_EMIT svgChanged();
}

void SvgPicture::setAddress(const QString& address) {
  if (address == address_) return;
  address_ = address;
  storedAskedFor_.reset();
  storedForgotten_ = false;
  if (isVisible()) polish();
  Q_EMIT addressChanged();
}

void SvgPicture::forgetStored() {
  // A read of the store still under way must not bring it back.
  storedForgotten_ = true;
  if (drawing_) drawing_->forgetStored(address_);
  if (!storedShown_) return;
  // The drawing kept for a plan the server has no more is not shown either.
  storedShown_.reset();
  shownKey_.reset();
  clearPicture();
  setLoaded(false);
}

void SvgPicture::clearPicture() {
  picture_ = QImage();
  pictureSize_ = QSizeF();
  pictureChanged_ = true;
  setImplicitSize(0, 0);
  update();
}

void SvgPicture::askStored(QSize box) {
  if (address_.isEmpty() || box.isEmpty() || !drawing_->keepsOnDisk() || storedAskedFor_ == box) return;
  storedAskedFor_ = box;
  drawing_->findStored(address_, box, this, [this, box](const std::optional<StoredPlan>& stored) {
    if (stored && !storedForgotten_) showStored(box, *stored);
  });
}

void SvgPicture::showStored(QSize box, const StoredPlan& stored) {
  // Too late: the box changed, or another document is on screen or being drawn.
  if (pixelBox() != box || (!document_.isEmpty() && stored.digest != digest_)) return;
  if (shownKey_ && shownKey_->digest == digest_ && shownKey_->box == box && loaded_) return;
  DrawnPlan plan;
  plan.picture = stored.picture;
  plan.intrinsicSize = stored.intrinsicSize;
  plan.cacheable = true;
  const PlanKey key{stored.digest, box};
  storedShown_ = key;
  if (!document_.isEmpty()) {
    // The document arrived first and is the one stored: no drawing is needed.
    cancelDrawing();
    wanted_ = key;
    drawing_->keep(QString(), key, plan);
  }
  show(key, plan);
}

QRectF SvgPicture::fitted(const QSizeF& drawing, const QRectF& box) {
  if (drawing.isEmpty() || box.isEmpty()) return {};
  const QSizeF scaled = drawing.scaled(box.size(), Qt::KeepAspectRatio);
  return {box.x() + (box.width() - scaled.width()) / 2, box.y() + (box.height() - scaled.height()) / 2,
          scaled.width(), scaled.height()};
}

void SvgPicture::componentComplete() {
  QQuickItem::componentComplete();
  complete_ = true;
  drawing_ = PlanDrawing::of(qmlEngine(this));
  if (!drawing_) logFailure(lcApp(), QStringLiteral("PlanDrawingError: no plan drawing for this view's engine"));
  polish();
}

void SvgPicture::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) polish();
  update();
}

void SvgPicture::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  pixelsOnScreen_.itemChange(change, value);
}

QSize SvgPicture::pixelBox() const {
  if (!window() || width() <= 0 || height() <= 0) return {};
  const QSizeF onScreen = mapRectToScene(boundingRect()).size() * window()->effectiveDevicePixelRatio();
  return {qRound(onScreen.width()), qRound(onScreen.height())};
}

// Once a frame at most: the layout has settled, so the box is the one to draw.
// A picture nobody can see (hidden, or inside something hidden) is drawn
// when it is shown.
void SvgPicture::updatePolish() {
  if (!complete_ || !drawing_ || !window() || !isVisible()) return;
  askStored(pixelBox());
  if (document_.isEmpty()) return;
  PlanKey key{digest_, pixelBox()};
  // Without a box of its own yet, the document's size is asked for first,
  // so that a parent that sizes it by that size can.
  if (key.box.isEmpty() && shownKey_ && shownKey_->digest == digest_) return;
  if (key.box.isEmpty()) key.box = QSize(0, 0);
  if (wanted_ == key) return;
  wanted_ = key;
  cancelDrawing();
  // The stored drawing of this very document in this box: it is the drawing.
  if (storedShown_ == key && shownKey_ == key) {
    setLoaded(true);
    return;
  }
  setLoaded(false);
  if (const std::optional<DrawnPlan> plan = drawing_->cached(key)) {
    show(key, *plan);
    drawing_->keep(address_, key, *plan);
    return;
  }
  ticket_ = drawing_->draw(key, document_, this, [this, key](const DrawnPlan& plan) {
    ticket_.reset();
    if (wanted_ != key) return;
    show(key, plan);
    // Kept in place of the one stored before, which is never shown again.
    drawing_->keep(address_, key, plan);
  });
}

void SvgPicture::show(const PlanKey& key, const DrawnPlan& plan) {
  shownKey_ = key;
  if (!plan.error.isEmpty()) {
    logFailure(lcApp(), QStringLiteral("PlanDrawingError: %1").arg(plan.error));
    picture_ = QImage();
    pictureSize_ = QSizeF();
    pictureChanged_ = true;
    setImplicitSize(0, 0);
    setLoaded(false);
    update();
    return;
  }
  if (!plan.intrinsicSize.isEmpty()) setImplicitSize(plan.intrinsicSize.width(), plan.intrinsicSize.height());
  if (plan.picture.isNull()) {  // only the size was asked for
    polish();
    return;
  }
  picture_ = plan.picture;
  pictureSize_ = plan.intrinsicSize.isEmpty() ? QSizeF() : plan.intrinsicSize;
  pictureChanged_ = true;
  setLoaded(true);
  update();
}

void SvgPicture::setLoaded(bool loaded) {
  if (loaded == loaded_) return;
  loaded_ = loaded;
  Q_EMIT loadedChanged();
}

void SvgPicture::cancelDrawing() {
  if (ticket_ && drawing_) drawing_->cancel(*ticket_);
  ticket_.reset();
}

QSGNode* SvgPicture::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
  if (picture_.isNull()) {
    delete oldNode;
    return nullptr;
  }
  auto* node = static_cast<QSGImageNode*>(oldNode);
  if (!node) {
    node = window()->createImageNode();
    node->setOwnsTexture(true);
    pictureChanged_ = true;
  }
  if (pictureChanged_) {
    node->setTexture(window()->createTextureFromImage(picture_));
    pictureChanged_ = false;
  }
  node->setFiltering(QSGTexture::Linear);
  // A document without a size of its own fills the box; one with it keeps its shape.
  node->setRect(pictureSize_.isEmpty() ? boundingRect() : fitted(pictureSize_, boundingRect()));
  return node;
}

}  // namespace tovak
