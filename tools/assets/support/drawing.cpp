/*
 * Provides the canvas, painter, random numbers, fonts and colours for drawing pictures. A picture
 * starts in blankPicture, is painted through PicturePainter and goes through finished before
 * saving. The lettering family is shared state: setLetteringFamily affects only fonts made
 * afterwards.
 */
#include "support/drawing.h"

#include <algorithm>
#include <cmath>

namespace tovak::assets {
namespace {
QString letteringFamily = QStringLiteral("Inter");
}

QImage blankPicture(QSize size, QColor fill) {
  // A new QImage holds uninitialised pixels, so the fill is needed even for a transparent picture.
  QImage picture(size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(fill);
  return picture;
}

QImage finished(const QImage& picture) {
  const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < straight.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
    for (int x = 0; x < straight.width(); ++x)
      if (qAlpha(line[x]) != 255) return straight;
  }
  return straight.convertToFormat(QImage::Format_RGB32);
}

PicturePainter::PicturePainter(QImage* picture) : QPainter(picture) {
  setRenderHint(QPainter::Antialiasing);
  setRenderHint(QPainter::SmoothPixmapTransform);
  setRenderHint(QPainter::TextAntialiasing);
}

// Each call advances the state, so adding or dropping one call changes every later value of the
// same seed.
std::uint64_t Random::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double Random::uniform(double low, double high) {
  // The top 53 bits fill a double exactly, giving a fraction from 0 up to but excluding 1.
  return low + (high - low) * (static_cast<double>(next() >> 11) / static_cast<double>(1ULL << 53));
}

int Random::between(int low, int high) {
  return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
}

QFont letteringFont(double pixelSize, int weight) {
  QFont font(letteringFamily);
  // Qt takes whole pixel sizes above zero: 12.5 becomes 13, 0.2 becomes 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

void setLetteringFamily(const QString& family) { letteringFamily = family; }

QColor withAlpha(QColor colour, int alpha) {
  colour.setAlpha(alpha);
  return colour;
}

// Keep t within 0 to 1, or channels can leave 0 to 255.
QColor mix(const QColor& a, const QColor& b, double t) {
  auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                channel(a.alpha(), b.alpha()));
}

}  // namespace tovak::assets
