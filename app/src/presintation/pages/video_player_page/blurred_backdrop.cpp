/*
 * Paints a tinted, blurred circle of the video frame lying behind the item. A new frame from the
 * source view schedules a repaint; paint() maps the item into frame pixels, cuts out that region
 * with a margin, shrinks it, blurs it and draws it back at its place under the tint. The blur is
 * built from running-sum box passes, so its cost per pixel does not grow with the radius.
 */
#include "blurred_backdrop.h"

#include "video/video_view.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tovak {
namespace {

// One box blur of radius r along rows (horizontal) or columns, on ARGB32 pixels.
void boxBlur(QImage& image, int r, bool horizontal) {
  if (r < 1) return;
  const int length = horizontal ? image.width() : image.height();
  const int lines = horizontal ? image.height() : image.width();
  std::vector<QRgb> line(length);
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> QRgb& {
      return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(l))[i] : reinterpret_cast<QRgb*>(image.scanLine(i))[l];
    };
    // The results overwrite the same pixels, while the running sum still needs the old values
    // behind the current one, hence the copy.
    for (int i = 0; i < length; ++i) line[i] = at(i);
    auto pixel = [&](int i) { return line[std::clamp(i, 0, length - 1)]; };
    int sum[4] = {0, 0, 0, 0};
    // Sums the full window around pixel 0; later steps only adjust it. With r = 2 the window is 5
    // wide, and the step from pixel 0 to 1 drops index -2, clamped to 0, and adds index 3.
    for (int i = -r; i <= r; ++i) {
      const QRgb p = pixel(i);
      sum[0] += qAlpha(p), sum[1] += qRed(p), sum[2] += qGreen(p), sum[3] += qBlue(p);
    }
    const int window = 2 * r + 1;
    for (int i = 0; i < length; ++i) {
      at(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
      const QRgb out = pixel(i - r), in = pixel(i + r + 1);
      sum[0] += qAlpha(in) - qAlpha(out), sum[1] += qRed(in) - qRed(out);
      sum[2] += qGreen(in) - qGreen(out), sum[3] += qBlue(in) - qBlue(out);
    }
  }
}

}  // namespace

QImage gaussianBlurred(const QImage& image, qreal sigma) {
  // Premultiplied colours are already weighted by alpha, so transparent pixels do not tint the
  // averages. The caller's image stays unchanged, as scanLine() detaches shared data.
  QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (sigma <= 0 || result.isNull()) return result;
  // Three boxes of equal width w have the variance of the Gaussian when 3(w² - 1)/12 = σ².
  const int radius = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
  for (int pass = 0; pass < 3; ++pass) {
    boxBlur(result, radius, true);
    boxBlur(result, radius, false);
  }
  return result;
}

BlurredBackdrop::BlurredBackdrop(QQuickItem* parent) : QQuickPaintedItem(parent) {}

QQuickItem* BlurredBackdrop::source() const { return source_.data(); }

void BlurredBackdrop::setSource(QQuickItem* source) {
  // An item that is not a VideoView becomes null here and acts like clearing the source.
  auto* view = qobject_cast<VideoView*>(source);
  if (view == source_) return;
  if (source_) disconnect(source_, nullptr, this, nullptr);
  source_ = view;
  if (source_) connect(source_, &VideoView::frameChanged, this, [this] { update(); });
  update();
  Q_EMIT sourceChanged();
}

void BlurredBackdrop::paint(QPainter* painter) {
  QPainterPath circle;
  circle.addEllipse(boundingRect());
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setClipPath(circle);

  const QImage frame = source_ ? source_->frame() : QImage();
  const QRectF picture = source_ ? source_->pictureRect() : QRectF();
  if (!frame.isNull() && !picture.isEmpty()) {
    // This item's place in frame pixels, with room for the blur's reach.
    const qreal toFrame = frame.width() / picture.width();
    const QRectF mine = source_->mapRectFromItem(this, boundingRect()).translated(-picture.topLeft());
    const qreal reach = 3 * sigma_;
    const QRect region =
        QRectF(mine.topLeft() * toFrame, mine.size() * toFrame).adjusted(-reach, -reach, reach, reach).toAlignedRect();
    // Blurring a reduced copy costs a fraction and looks the same at this strength.
    const qreal reduce = std::max<qreal>(1, sigma_ * toFrame / 4);
    const QImage patch = frame.copy(region.intersected(frame.rect()))
                             .scaled((region.intersected(frame.rect()).size() / reduce).expandedTo(QSize(1, 1)),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage blurred = gaussianBlurred(patch, sigma_ * toFrame / reduce);
    // Where the patch lies, in this item's coordinates.
    const QRectF target(QPointF(region.intersected(frame.rect()).topLeft()) / toFrame - mine.topLeft(),
                        QSizeF(region.intersected(frame.rect()).size()) / toFrame);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, blurred);
  }
  // Drawn last and in any case, so without a frame the circle still shows its tint.
  painter->fillRect(boundingRect(), tint_);
}

}  // namespace tovak
