#pragma once

// Small helpers shared by the pictures: blank pictures, a seeded random
// source, the typeface the pictures are lettered in.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSize>

#include <cstdint>

namespace tovak::assets {

// A picture to paint on: transparent, or filled with `fill` when given.
QImage blankPicture(QSize size, QColor fill = Qt::transparent);
// The form a finished picture is saved in: without an alpha channel when it
// is opaque everywhere, which keeps the file small.
QImage finished(const QImage& picture);

// A painter with antialiasing on, the way every picture is drawn.
class PicturePainter : public QPainter {
 public:
  explicit PicturePainter(QImage* picture);
};

// A deterministic random source (splitmix64): the same seed draws the same picture.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  double uniform(double low, double high);
  int between(int low, int high);  // both ends included
  bool chance(double probability) { return uniform(0, 1) < probability; }

 private:
  std::uint64_t state_;
};

// The typeface of the shipped "Ofont", in pixel size and weight (100 to 900).
QFont letteringFont(double pixelSize, int weight = 400);
void setLetteringFamily(const QString& family);

// Colour helpers.
QColor withAlpha(QColor colour, int alpha);
QColor mix(const QColor& a, const QColor& b, double t);

}  // namespace tovak::assets
