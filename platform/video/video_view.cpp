/*
 * Shows a controller's latest frame in the scene graph, scaled to fit and centred over a fill
 * colour. A new frame or controller goes through onFrame(), which notes the frame's size, marks
 * the texture stale and asks for a repaint. updatePaintNode() then uploads the image if it is
 * stale; a change of item size or colour repaints without a new upload.
 */
#include "video/video_view.h"

#include "video/video_controller.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QSGTexture>

namespace tovak {

VideoView::VideoView(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

VideoView::~VideoView() = default;

QObject* VideoView::controller() const { return controller_.data(); }

void VideoView::setController(QObject* controller) {
  // An object of another type casts to null and so clears the view, just as null does.
  auto* video = qobject_cast<VideoController*>(controller);
  if (video == controller_) return;
  if (controller_) disconnect(controller_, nullptr, this, nullptr);
  controller_ = video;
  if (controller_) connect(controller_, &VideoController::frameChanged, this, &VideoView::onFrame);
  // Takes over the new controller's current frame at once, or drops the old picture, instead of
  // waiting for the next frameChanged.
  onFrame();
  Q_EMIT controllerChanged();
}

void VideoView::setFillColor(const QColor& color) {
  if (color == fillColor_) return;
  fillColor_ = color;
  update();
  Q_EMIT fillColorChanged();
}

void VideoView::setKeepAwake(bool keepAwake) {
  if (keepAwake == keepAwake_.isActive()) return;
  keepAwake_.setActive(keepAwake);
  Q_EMIT keepAwakeChanged();
}

QImage VideoView::frame() const { return controller_ ? controller_->frame() : QImage(); }

QRectF VideoView::pictureRect() const {
  if (frameSize_.isEmpty() || width() <= 0 || height() <= 0) return {};
  // A 1920x1080 frame in an 800x600 item becomes 800x450, placed at (0, 75).
  const QSizeF fitted = QSizeF(frameSize_).scaled(size(), Qt::KeepAspectRatio);
  return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void VideoView::onFrame() {
  const QSize size = controller_ ? controller_->frame().size() : QSize();
  frameDirty_ = true;
  if (size != frameSize_) {
    frameSize_ = size;
    Q_EMIT pictureRectChanged();
  }
  update();
  Q_EMIT frameChanged();
}

void VideoView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // A mere move changes nothing here, because pictureRect() is in the item's own coordinates.
  if (newGeometry.size() != oldGeometry.size()) {
    Q_EMIT pictureRectChanged();
    update();
  }
}

// Two children under one node: the fill, then the picture.
QSGNode* VideoView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QQuickWindow* quickWindow = window();
  if (!quickWindow) return old;
  QSGNode* root = old;
  QSGRectangleNode* fill = nullptr;
  QSGImageNode* picture = nullptr;
  if (!root) {
    root = new QSGNode;
    fill = quickWindow->createRectangleNode();
    root->appendChildNode(fill);
  } else {
    fill = static_cast<QSGRectangleNode*>(root->firstChild());
    // Null when the last pass had no frame, as the picture node exists only while there is an
    // image.
    picture = static_cast<QSGImageNode*>(fill->nextSibling());
  }
  fill->setRect(boundingRect());
  fill->setColor(fillColor_);

  const QImage image = frame();
  if (image.isNull()) {
    if (picture) {
      root->removeChildNode(picture);
      delete picture;
    }
    return root;
  }
  if (!picture) {
    // The node joins the tree only with its texture: renderers look at it at once.
    picture = quickWindow->createImageNode();
    picture->setFiltering(QSGTexture::Linear);
    picture->setTexture(quickWindow->createTextureFromImage(image));
    picture->setOwnsTexture(true);
    picture->setRect(pictureRect());
    root->appendChildNode(picture);
    frameDirty_ = false;
  }
  if (frameDirty_) {
    // Whether a node frees the texture it replaces differs between scene
    // graph back ends; free it here, once.
    QSGTexture* previous = picture->texture();
    picture->setOwnsTexture(false);
    picture->setTexture(quickWindow->createTextureFromImage(image));
    picture->setOwnsTexture(true);
    delete previous;
    frameDirty_ = false;
  }
  // Set on every pass, since a resize moves the picture without marking the frame dirty.
  picture->setRect(pictureRect());
  return root;
}

}  // namespace tovak
