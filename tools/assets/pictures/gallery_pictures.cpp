/*
 * Draws two numbered series of pictures and a cover for each, all of one size. An index is the
 * only input to a picture: it seeds the random numbers and, through remainders, picks the light or
 * the main feature, so adding pictures to a series leaves the earlier ones as they were.
 * Architecture pictures are zoomed views of the shared building scene, while landscaping pictures
 * are painted directly in picture pixels.
 */
#include "pictures/gallery_pictures.h"

#include "pictures/building.h"
#include "support/drawing.h"

#include <QPainterPath>

#include <algorithm>

namespace tovak::assets {
namespace {

const QSize kGallerySize(1280, 720);
constexpr int kArchitectureCount = 13;
constexpr int kLandscapingCount = 12;

// The building seen from one spot: `zoom` times the main picture's scale
// around `focus`, a point of the main picture.
void paintView(QPainter& painter, const BuildingLook& look, double zoom, QPointF focus) {
  // At zoom 1 the full canvas height fills the picture; at zoom 2 half of it does. The half sizes
  // below are the visible area measured in canvas units.
  const double scale = zoom * kGallerySize.height() / kCanvasHeight;
  const double halfWidth = kGallerySize.width() / 2.0 / scale;
  const double halfHeight = kGallerySize.height() / 2.0 / scale;
  // Keeps the view from running past the canvas edge. At zoom 1 the half height equals half the
  // canvas, so y is pinned to the middle; at zoom 2 it may range from a quarter to three quarters.
  // A zoom below 1 would put clamp's lower bound above its upper one, which std::clamp does not
  // allow.
  focus.setX(std::clamp(focus.x(), halfWidth, kCanvasWidth - halfWidth));
  focus.setY(std::clamp(focus.y(), halfHeight, kCanvasHeight - halfHeight));
  painter.save();
  painter.translate(kGallerySize.width() / 2.0, kGallerySize.height() / 2.0);
  painter.scale(scale, scale);
  painter.translate(-focus);
  paintBuildingScene(painter, look);
  Random random(look.seed * 31 + 7);
  for (int tree = 0; tree < 6; ++tree) {
    // Three trees go to each side, leaving the middle of the canvas open. Positions are canvas
    // units, since the view's transform is still active.
    const double x = tree < 3 ? random.uniform(80, 480) : random.uniform(1480, 1860);
    paintTree(painter, QPointF(x, kGroundLine + random.uniform(20, 60)), random.uniform(200, 320), look.light, random);
  }
  const QColor clothes[] = {QColor(0xFE, 0x48, 0x15), QColor(0x2E, 0x6E, 0xB5), QColor(0xF2, 0xC1, 0x4E),
                            QColor(0x00, 0xB3, 0x51)};
  for (int person = 0; person < 8; ++person)
    paintPerson(painter, QPointF(random.uniform(300, 1700), kGroundLine + random.uniform(25, 60)), random.uniform(40, 60),
                clothes[person % std::size(clothes)]);
  painter.restore();
}

QImage architecture(int index) {
  QImage picture = blankPicture(kGallerySize);
  PicturePainter painter(&picture);
  // The test for 3 comes first, so 12 is evening although it also divides by 4. Of 1 to 13,
  // pictures 3, 6, 9 and 12 are evening, 4 and 8 night, the rest day; cover 0 is evening.
  const Daylight light = index % 3 == 0 ? Daylight::evening : index % 4 == 0 ? Daylight::night : Daylight::day;
  const double lit = light == Daylight::night ? 0.65 : light == Daylight::evening ? 0.35 : 0.0;
  Random random(static_cast<std::uint64_t>(index) * 977);
  const double zoom = random.uniform(1.0, 2.4);
  const QPointF focus(random.uniform(700, 1300), random.uniform(380, 900));
  paintView(painter, BuildingLook{light, lit, static_cast<std::uint64_t>(index)}, zoom, focus);
  return picture;
}

// A landscaping plan seen from above: lawns, paths, trees, and one or two
// of a playground, a fountain square and flower beds.
QImage landscaping(int index) {
  QImage picture = blankPicture(kGallerySize, QColor(0xB9, 0xD8, 0x9F));
  PicturePainter painter(&picture);
  Random random(static_cast<std::uint64_t>(index) * 7907 + 3);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(0xEC, 0xE0, 0xC6), random.uniform(26, 40), Qt::SolidLine, Qt::RoundCap));
  for (int path = 0; path < 2; ++path) {
    QPainterPath walk;
    walk.moveTo(random.uniform(-50, 200), random.uniform(0, 720));
    walk.cubicTo(random.uniform(200, 600), random.uniform(0, 720), random.uniform(600, 1000), random.uniform(0, 720),
                 random.uniform(1100, 1330), random.uniform(0, 720));
    painter.drawPath(walk);
  }
  painter.setPen(Qt::NoPen);
  // The remainder picks a single feature: 0 the playground, 1 the fountain, 2 the flower beds. It
  // is painted after the walks and so covers them where they meet.
  const int feature = index % 3;
  const QPointF place(random.uniform(350, 930), random.uniform(220, 500));
  if (feature == 0) {
    painter.setBrush(QColor(0xF0, 0x9A, 0x5C));
    painter.drawRoundedRect(QRectF(place - QPointF(150, 100), QSizeF(300, 200)), 40, 40);
    const QColor toys[] = {QColor(0xFF, 0xD1, 0x4F), QColor(0x4F, 0xA3, 0xE0), QColor(0xE0, 0x4F, 0x6E)};
    for (int toy = 0; toy < 5; ++toy) {
      painter.setBrush(toys[toy % 3]);
      painter.drawEllipse(place + QPointF(random.uniform(-110, 110), random.uniform(-60, 60)), 18, 18);
    }
  } else if (feature == 1) {
    painter.setBrush(QColor(0xE4, 0xDA, 0xC8));
    painter.drawEllipse(place, 150, 150);
    // Rings go from large to small, with radii 90, 62 and 34, because a later, larger one would
    // hide those before it.
    for (int ring = 0; ring < 3; ++ring) {
      painter.setBrush(ring % 2 ? QColor(0xB8, 0xDD, 0xF2) : QColor(0x6F, 0xB5, 0xE0));
      painter.drawEllipse(place, 90 - ring * 28, 90 - ring * 28);
    }
  } else {
    const QColor blossoms[] = {QColor(0xE8, 0x5D, 0x8A), QColor(0xF6, 0xC3, 0x3F), QColor(0xA9, 0x6B, 0xD6)};
    for (int bed = 0; bed < 4; ++bed) {
      // Subtracting 1.5 centres the four beds on the place: their x offsets are -195, -65, 65 and
      // 195.
      const QPointF centre = place + QPointF((bed - 1.5) * 130, random.uniform(-40, 40));
      painter.setBrush(QColor(0x8A, 0x6A, 0x4E));
      painter.drawEllipse(centre, 55, 34);
      painter.setBrush(blossoms[bed % 3]);
      for (int flower = 0; flower < 14; ++flower)
        painter.drawEllipse(centre + QPointF(random.uniform(-42, 42), random.uniform(-24, 24)), 5, 5);
    }
  }
  for (int bench = 0; bench < 4; ++bench) {
    painter.setBrush(QColor(0x7B, 0x5B, 0x3E));
    painter.drawRect(QRectF(random.uniform(100, 1150), random.uniform(60, 660), 46, 14));
  }
  for (int tree = 0; tree < 28; ++tree) {
    const QPointF at(random.uniform(0, 1280), random.uniform(0, 720));
    // Leaves the feature uncovered: a playground corner is about 180 from its centre and the
    // fountain square reaches 150. A skipped tree is not replaced, so a picture may hold fewer
    // than 28.
    if (QLineF(at, place).length() < 190) continue;
    const double radius = random.uniform(26, 52);
    painter.setBrush(QColor(0, 0, 0, 35));
    // The shadow falls down and to the right and the highlight sits up and to the left, as if lit
    // from the top left. The crown must be painted between the two.
    painter.drawEllipse(at + QPointF(radius * 0.3, radius * 0.3), radius, radius);
    painter.setBrush(random.chance(0.3) ? QColor(0x3F, 0x7F, 0x46) : QColor(0x5C, 0x9E, 0x50));
    painter.drawEllipse(at, radius, radius);
    painter.setBrush(QColor(255, 255, 255, 30));
    painter.drawEllipse(at - QPointF(radius * 0.3, radius * 0.3), radius * 0.45, radius * 0.45);
  }
  return picture;
}

}  // namespace

void drawGalleryPictures(BundleWriter& bundle) {
  // The covers carry no lettering: the gallery page captions them.
  bundle.savePng(QStringLiteral("assets/carousel/architecture_main.png"), finished(architecture(0)));
  bundle.savePng(QStringLiteral("assets/carousel/landscaping_main.png"), finished(landscaping(0)));
  // Numbering starts at 1 and includes the count itself, because index 0 is taken by the cover.
  for (int index = 1; index <= kArchitectureCount; ++index)
    bundle.savePng(QStringLiteral("assets/carousel/architecture/architecture_%1.png").arg(index), finished(architecture(index)));
  for (int index = 1; index <= kLandscapingCount; ++index)
    bundle.savePng(QStringLiteral("assets/carousel/landscaping/landscaping_%1.png").arg(index), finished(landscaping(index)));
}

}  // namespace tovak::assets
