/*
 * Paints the separate parts of a street scene onto a painter supplied by the caller, in whatever
 * coordinates that painter has. The parts that take a Daylight pass their day colours through one
 * dimming step, so they darken together; the sky has its own colours for each light. Pen and brush
 * are left changed on return, so a caller must set its own before drawing more. The skyline and
 * the trees also advance the caller's Random, which makes the order of calls part of the result.
 */
#include "pictures/scenery.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace tovak::assets {
namespace {

struct SkyColours {
  QColor top, horizon;
};

SkyColours skyColours(Daylight light) {
  switch (light) {
    case Daylight::day: return {QColor(0x7F, 0xB2, 0xE0), QColor(0xE6, 0xF0, 0xF6)};
    case Daylight::evening: return {QColor(0x3B, 0x4E, 0x8C), QColor(0xF4, 0xB3, 0x84)};
    case Daylight::night: return {QColor(0x0B, 0x10, 0x2A), QColor(0x2C, 0x3A, 0x66)};
  }
  // Reached only by a value outside the enum; the colours returned are then invalid ones.
  return {};
}

// Day colours pass through unchanged. The other two lights mix in a fixed dark tint, with an
// amount of 0.35 for evening and 0.7 for night.
QColor dimmed(const QColor& colour, Daylight light) {
  switch (light) {
    case Daylight::day: return colour;
    case Daylight::evening: return mix(colour, QColor(0x4A, 0x3C, 0x5C), 0.35);
    case Daylight::night: return mix(colour, QColor(0x0C, 0x12, 0x28), 0.7);
  }
  return colour;
}

}  // namespace

void paintSky(QPainter& painter, const QRectF& area, Daylight light) {
  const SkyColours colours = skyColours(light);
  QLinearGradient gradient(area.topLeft(), area.bottomLeft());
  gradient.setColorAt(0, colours.top);
  gradient.setColorAt(1, colours.horizon);
  painter.fillRect(area, gradient);
  if (light == Daylight::night) {
    // The stars have their own generator with a constant seed, so they do not disturb a caller's
    // sequence. They keep to the upper 60 percent of the area.
    Random stars(0x5747A5ULL);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) {
      painter.setBrush(withAlpha(Qt::white, stars.between(90, 200)));
      const QPointF at(area.left() + stars.uniform(0, area.width()), area.top() + stars.uniform(0, area.height() * 0.6));
      painter.drawEllipse(at, 1.2, 1.2);
    }
  }
}

void paintSkyline(QPainter& painter, double left, double right, double ground, double tallest, Daylight light,
                  Random& random) {
  painter.setPen(Qt::NoPen);
  const QColor far = dimmed(QColor(0xB4, 0xC3, 0xD2), light);
  const QColor near = dimmed(QColor(0x97, 0xA8, 0xBA), light);
  // The far row is painted first so that the near one stands in front. With a tallest of 200, far
  // blocks are 60 to 200 high and near ones 42 to 140.
  for (const auto& [colour, scale] : {std::pair{far, 1.0}, std::pair{near, 0.7}}) {
    double x = left;
    while (x < right) {
      const double width = random.uniform(40, 110);
      const double height = random.uniform(0.3, 1.0) * tallest * scale;
      const QRectF block(x, ground - height, std::min(width, right - x), height);
      // Set again for each block, because the windows of the block before leave their own colour
      // in the brush.
      painter.setBrush(colour);
      painter.drawRect(block);
      if (light != Daylight::day) {
        painter.setBrush(withAlpha(QColor(0xFF, 0xD9, 0x8A), light == Daylight::night ? 200 : 110));
        // Windows draw extra random numbers outside daytime, so the same seed gives a different
        // row of blocks by day than by evening or night. A block cut to 14 or less in width gets
        // none.
        for (double wy = block.top() + 8; wy < block.bottom() - 10; wy += 14)
          for (double wx = block.left() + 6; wx < block.right() - 8; wx += 12)
            if (random.chance(0.3)) painter.drawRect(QRectF(wx, wy, 4, 5));
      }
      x += width + random.uniform(4, 30);
    }
  }
}

void paintGround(QPainter& painter, const QRectF& area, Daylight light) {
  painter.fillRect(area, dimmed(QColor(0xD9, 0xD2, 0xC3), light));
  // Paving joints and a street along the front.
  painter.setPen(QPen(dimmed(QColor(0xC6, 0xBD, 0xAC), light), 1));
  // Joints stop 50 above the bottom edge, just short of the street, which takes the last 46.
  for (double y = area.top() + 14; y < area.bottom() - 50; y += 16) painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
  const QRectF street(area.left(), area.bottom() - 46, area.width(), 46);
  painter.fillRect(street, dimmed(QColor(0x6E, 0x72, 0x78), light));
  painter.setPen(QPen(dimmed(QColor(0xF2, 0xF2, 0xEE), light), 3, Qt::DashLine));
  painter.drawLine(QPointF(street.left(), street.center().y()), QPointF(street.right(), street.center().y()));
}

void paintTree(QPainter& painter, QPointF base, double height, Daylight light, Random& random) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(dimmed(QColor(0x6B, 0x4E, 0x37), light));
  painter.drawRect(QRectF(base.x() - height * 0.035, base.y() - height * 0.42, height * 0.07, height * 0.42));
  const QColor leaves = dimmed(QColor(0x4E, 0x8B, 0x47), light);
  const QColor lightLeaves = dimmed(QColor(0x79, 0xB0, 0x5C), light);
  // Sizes are shares of the height: a tree of 300 has a trunk 126 tall and a crown centred 186
  // above the base. The leaf circles can reach 315, so the height is approximate.
  const QPointF crown(base.x(), base.y() - height * 0.62);
  for (int i = 0; i < 6; ++i) {
    const QPointF at = crown + QPointF(random.uniform(-0.18, 0.18) * height, random.uniform(-0.18, 0.14) * height);
    const double radius = random.uniform(0.17, 0.25) * height;
    QRadialGradient gradient(at - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
    gradient.setColorAt(0, lightLeaves);
    gradient.setColorAt(1, leaves);
    painter.setBrush(gradient);
    painter.drawEllipse(at, radius, radius);
  }
}

void paintPerson(QPainter& painter, QPointF feet, double height, QColor clothes) {
  painter.setPen(Qt::NoPen);
  // The figure is eight units tall. At height 80, the legs reach 36 above the feet, the body spans
  // 33 to 66 and the head is centred at 73, so the parts overlap without gaps. Clothes are not
  // dimmed, as no light is passed in.
  const double unit = height / 8;
  painter.setBrush(QColor(0x33, 0x33, 0x3A));
  painter.drawRoundedRect(QRectF(feet.x() - unit * 0.9, feet.y() - unit * 3.6, unit * 0.8, unit * 3.6), unit * 0.3, unit * 0.3);
  painter.drawRoundedRect(QRectF(feet.x() + unit * 0.1, feet.y() - unit * 3.6, unit * 0.8, unit * 3.6), unit * 0.3, unit * 0.3);
  painter.setBrush(clothes);
  painter.drawRoundedRect(QRectF(feet.x() - unit * 1.2, feet.y() - unit * 6.6, unit * 2.4, unit * 3.3), unit * 0.8, unit * 0.8);
  painter.setBrush(QColor(0xE0, 0xB8, 0x9A));
  painter.drawEllipse(QPointF(feet.x(), feet.y() - unit * 7.3), unit * 0.75, unit * 0.75);
}

}  // namespace tovak::assets
