/*
 * Finds pictures of the built bundle, lays them out on a canvas of the screen's size and measures
 * what was drawn. A picture goes from bundlePicture to drawInto or opaquePixels; connectedAreas
 * splits a canvas into numbered regions, and majorityLabel tells which region a set of pixels
 * mostly falls in. Pixels pass between these steps as flat indexes, y * width + x, so the indexes
 * from opaquePixels fit an Areas only if that was made from a canvas of the same size.
 */
#include "bundle_pictures.h"

#include "layout/screen_layout.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>

namespace tovak::test {

// With TOVAK_DIST_DIR unset this becomes /data/bundle at the root of the file system.
QString bundleFolder() { return qEnvironmentVariable("TOVAK_DIST_DIR") + QStringLiteral("/data/bundle"); }

QString bundlePath(const QString& assetName) { return bundleFolder() + QLatin1Char('/') + assetName; }

QImage bundlePicture(const QString& assetName) {
  QImage picture(bundlePath(assetName));
  // The check is not fatal, so after a failure the caller goes on with a null image of 0 by 0.
  EXPECT_FALSE(picture.isNull()) << "cannot read " << assetName.toStdString();
  return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage blankCanvas() {
  QImage canvas(static_cast<int>(assets::kCanvasWidth), static_cast<int>(assets::kCanvasHeight),
                QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, which would show up as stray opaque ones.
  canvas.fill(Qt::transparent);
  return canvas;
}

void drawInto(QImage& canvas, const QImage& picture, const QRectF& place) {
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(place, picture);
}

QRectF coverPlace(const QImage& picture) {
  // The larger ratio fills both directions, and the overhang is split evenly. A 1000 x 1000
  // picture on 1920 x 1080 gets scale 1.92, so 1920 x 1920 with its top at -420.
  const double scale = std::max(assets::kCanvasWidth / picture.width(), assets::kCanvasHeight / picture.height());
  const QSizeF size(picture.width() * scale, picture.height() * scale);
  return QRectF(QPointF((assets::kCanvasWidth - size.width()) / 2, (assets::kCanvasHeight - size.height()) / 2), size);
}

std::vector<int> opaquePixels(const QImage& picture, const QRectF& place) {
  QImage layer = blankCanvas();
  drawInto(layer, picture, place);
  std::vector<int> pixels;
  // Clipping to the layer keeps the row and column indexes valid when a cover placement reaches
  // past the canvas.
  const QRect bounds = place.toAlignedRect() & layer.rect();
  for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
    for (int x = bounds.left(); x <= bounds.right(); ++x)
      if (qAlpha(line[x]) >= 64) pixels.push_back(y * layer.width() + x);
  }
  return pixels;
}

Areas connectedAreas(const QImage& canvas, const std::function<bool(QRgb)>& inside) {
  // Straight alpha lets `inside` judge true colours: half-transparent pure red is stored
  // premultiplied as about 128, not 255.
  const QImage straight = canvas.convertToFormat(QImage::Format_ARGB32);
  const int width = straight.width();
  const int height = straight.height();
  Areas areas;
  areas.label.assign(static_cast<std::size_t>(width) * height, -1);
  std::vector<char> open(areas.label.size());
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
    for (int x = 0; x < width; ++x) open[y * width + x] = inside(line[x]);
  }
  std::deque<int> queue;
  for (int start = 0; start < static_cast<int>(open.size()); ++start) {
    if (!open[start] || areas.label[start] >= 0) continue;
    // The label is also the index of this area's entries in size, bounds and centreY, which are
    // appended once its fill ends.
    const int label = static_cast<int>(areas.size.size());
    int size = 0;
    double sumY = 0;
    QRect bounds;
    areas.label[start] = label;
    queue.push_back(start);
    while (!queue.empty()) {
      const int at = queue.front();
      queue.pop_front();
      const int x = at % width, y = at / width;
      ++size;
      sumY += y;
      bounds |= QRect(x, y, 1, 1);
      // The x checks stop a step from wrapping to another row: at width 4, pixel 4 starts row 1,
      // and pixel 3 is not its neighbour.
      const int neighbours[] = {x > 0 ? at - 1 : -1, x + 1 < width ? at + 1 : -1, y > 0 ? at - width : -1,
                                y + 1 < height ? at + width : -1};
      for (const int next : neighbours) {
        if (next < 0 || !open[next] || areas.label[next] >= 0) continue;
        // Labelling on entry to the queue, not on exit, keeps a pixel from being queued and
        // counted twice.
        areas.label[next] = label;
        queue.push_back(next);
      }
    }
    areas.size.push_back(size);
    areas.bounds.push_back(bounds);
    areas.centreY.push_back(sumY / size);
  }
  return areas;
}

Majority majorityLabel(const Areas& areas, const std::vector<int>& pixels) {
  std::map<int, int> counts;
  Majority majority;
  for (const int pixel : pixels) {
    const int label = areas.label[pixel];
    if (label < 0) continue;
    ++majority.labelled;
    // A tie keeps the label that reached the count first. Labels 2, 5, 5 give {2, 1, 1}, then no
    // change, then {5, 2, 3}.
    if (++counts[label] > majority.count) majority = {label, counts[label], majority.labelled};
  }
  return majority;
}

void saveComposite(const QImage& canvas, const QString& fileName) {
  const QString folder = qEnvironmentVariable("TOVAK_COMPOSITES_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  canvas.save(folder + QLatin1Char('/') + fileName);
}

}  // namespace tovak::test
