#pragma once

// Reading the built bundle's pictures and laying them out as the screens do.

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

namespace tovak::test {

// The built bundle (dist/data/bundle) and one of its files by asset name.
QString bundleFolder();
QString bundlePath(const QString& assetName);
// A picture of the bundle; fails the test when it is missing or unreadable.
QImage bundlePicture(const QString& assetName);

// A transparent 1920 x 1080 canvas, and a picture drawn onto it into `place`.
QImage blankCanvas();
void drawInto(QImage& canvas, const QImage& picture, const QRectF& place);
// Where a picture "scaled to cover" the canvas goes.
QRectF coverPlace(const QImage& picture);

// The opaque pixels (alpha at least a quarter) of `picture` drawn into `place`, on the canvas.
std::vector<int> opaquePixels(const QImage& picture, const QRectF& place);

// Connected areas (4-neighbours) of the canvas pixels that satisfy `inside`.
struct Areas {
  std::vector<int> label;  // per pixel; -1 outside every area
  std::vector<int> size;
  std::vector<QRect> bounds;
  std::vector<double> centreY;
};
Areas connectedAreas(const QImage& canvas, const std::function<bool(QRgb)>& inside);

// The label that most of `pixels` carry (-1 counts as no label), and how many carry it.
struct Majority {
  int label = -1;
  int count = 0;
  int labelled = 0;  // pixels that carry any label
};
Majority majorityLabel(const Areas& areas, const std::vector<int>& pixels);

// Where the composites for a person to look at go, when TOVAK_COMPOSITES_DIR is set.
void saveComposite(const QImage& canvas, const QString& fileName);

}  // namespace tovak::test
