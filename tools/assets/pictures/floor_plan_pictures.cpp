/*
 * Paints a plan of each planned floor and, for each apartment, a translucent outline picture to
 * lay over it. Both come from the same FloorLayout, computed once per floor, so plan and outlines
 * agree. A plan is built up in layers: terraces, then one solid mass of wall, then the shrunken
 * floor of each space, so that walls are what the floors leave uncovered. The drawing code works
 * in canvas coordinates throughout; each picture shifts its painter by its own top left corner.
 */
#include "pictures/floor_plan_pictures.h"

#include "pictures/floor_layout.h"
#include "support/drawing.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tovak::assets {
namespace {

constexpr int kPlanPictureWidth = 1300;
constexpr int kWallHalf = 4;      // inner walls are twice this thick
constexpr int kOuterWallOut = 6;  // outer walls reach this far past their centre line
constexpr int kOutlineBorder = 3;

const QColor kWall(0x34, 0x37, 0x3E);
const QColor kCorridorFloor(0xE6, 0xE8, 0xEC);
const QColor kCoreFloor(0xD3, 0xD7, 0xDE);
const QColor kFittings(0x8E, 0x95, 0xA0);
const QColor kPartition(0xAB, 0xA6, 0x9C);
const QColor kBathroom(0xDD, 0xE7, 0xEE);
const QColor kLettering(0x55, 0x60, 0x70);
const QColor kGlass(0xCF, 0xE3, 0xF0);
const QColor kDeck(0xE9, 0xD9, 0xBE);
const QColor kApartmentFloors[] = {QColor(0xF3, 0xE7, 0xD3), QColor(0xE3, 0xEE, 0xDC), QColor(0xDC, 0xE8, 0xF2),
                                   QColor(0xF1, 0xDE, 0xDC), QColor(0xEA, 0xE2, 0xF0)};
const QColor kOutlineFill = withAlpha(QColor(0x00, 0xB3, 0x51), 90);
const QColor kOutlineBorderColour = withAlpha(QColor(0x00, 0xB3, 0x51), 235);

QString sectionFolder(Section section) { return QStringLiteral("assets/%1/").arg(sectionDigit(section)); }

// The floor number is followed by the Cyrillic letter U+044D, given as a code point: floor 7 ends
// in 7э.png.
QString planName(Section section, int floor) {
  return sectionFolder(section) + QString::number(floor) + QChar(0x044D) + QStringLiteral(".png");
}

QString outlineName(Section section, int floor, std::int64_t number) {
  return sectionFolder(section) + QStringLiteral("%1/k%2.png").arg(floor).arg(number);
}

void fillRegion(QPainter& painter, const QRegion& region, const QColor& colour) {
  QPainterPath path;
  path.addRegion(region);
  painter.fillPath(path, colour);
}

// Terraces are not among these spaces, so they get no surrounding wall, and an apartment's wall
// onto a terrace may have windows.
QRegion allSpaces(const FloorLayout& layout) {
  QRegion spaces = layout.corridors;
  for (const QRect& rect : layout.cores) spaces += rect;
  for (const QRect& rect : layout.shafts) spaces += rect;
  for (const ApartmentSpace& space : layout.apartments) spaces += space.region;
  return spaces;
}

// Windows: light strips set into the outer walls, with wall left on both
// sides so that no room opens onto the outside.
void paintWindows(QPainter& painter, const QRegion& apartment, const QRegion& spaces) {
  struct Edge {
    QPoint inside;   // the apartment's pixel next to the wall, at the edge's start
    QPoint along;    // one step along the edge
    QPoint out;      // one step out of the apartment
    int length;
  };
  for (const QRect& rect : apartment) {
    const Edge edges[] = {{rect.topLeft(), {1, 0}, {0, -1}, rect.width()},
                          {rect.bottomLeft(), {1, 0}, {0, 1}, rect.width()},
                          {rect.topLeft(), {0, 1}, {-1, 0}, rect.height()},
                          {rect.topRight(), {0, 1}, {1, 0}, rect.height()}};
    for (const Edge& edge : edges) {
      // An edge point counts as outer wall when one step out leaves the apartment and nine steps
      // out meets no other space. Nine reaches across the gaps of four or five pixels that the
      // layout leaves between neighbours, which would otherwise pass for open air.
      auto outer = [&](int t) {
        const QPoint at = edge.inside + edge.along * t;
        return apartment.contains(at) && !apartment.contains(at + edge.out) && !spaces.contains(at + edge.out * 9);
      };
      int t = 0;
      while (t < edge.length) {
        if (!outer(t)) {
          ++t;
          continue;
        }
        const int start = t;
        while (t < edge.length && outer(t)) ++t;
        const int run = t - start;
        if (run < 70) continue;
        // Runs from 70 pixels get at least one window. A run of 250 gives (250 - 30) / 95 = 2
        // windows at a pitch of 125, centred 62 and 187 pixels along; each is 40 long, which
        // leaves wall at both ends.
        const int windows = std::max(1, (run - 30) / 95);
        const int pitch = run / windows;
        for (int w = 0; w < windows; ++w) {
          // Three pixels of glass, two to five pixels into the wall.
          const QPoint middle = edge.inside + edge.along * (start + pitch * w + pitch / 2);
          QRect glass(middle - edge.along * 20 + edge.out * 2, middle + edge.along * 19 + edge.out * 4);
          painter.fillRect(glass.normalized(), kGlass);
        }
      }
    }
  }
}

void paintStairs(QPainter& painter, const QRect& core) {
  const QRect inner = core.adjusted(kWallHalf + 6, kWallHalf + 6, -kWallHalf - 6, -kWallHalf - 6);
  if (inner.width() < 20 || inner.height() < 20) return;
  painter.setPen(QPen(kFittings, 1.5));
  painter.setBrush(Qt::NoBrush);
  // The lift goes at one end of the longer side and takes at most a third of it: an inner area of
  // 60 by 150 gives a lift of 60 by 50 with the steps below.
  const bool upright = inner.height() >= inner.width();
  // Two flights of steps beside a lift shaft.
  const QRect lift = upright ? QRect(inner.left(), inner.top(), inner.width(), std::min(inner.width(), inner.height() / 3))
                             : QRect(inner.left(), inner.top(), std::min(inner.height(), inner.width() / 3), inner.height());
  painter.drawRect(lift);
  painter.drawLine(lift.topLeft(), lift.bottomRight());
  painter.drawLine(lift.topRight(), lift.bottomLeft());
  const QRect stairs = upright ? QRect(QPoint(inner.left(), lift.bottom() + 8), inner.bottomRight())
                               : QRect(QPoint(lift.right() + 8, inner.top()), inner.bottomRight());
  if (upright) {
    for (int y = stairs.top(); y < stairs.bottom(); y += 9) painter.drawLine(stairs.left(), y, stairs.right(), y);
    painter.drawLine(stairs.center().x(), stairs.top(), stairs.center().x(), stairs.bottom());
  } else {
    for (int x = stairs.left(); x < stairs.right(); x += 9) painter.drawLine(x, stairs.top(), x, stairs.bottom());
    painter.drawLine(stairs.left(), stairs.center().y(), stairs.right(), stairs.center().y());
  }
}

void paintTerraces(QPainter& painter, const std::vector<QRect>& terraces) {
  for (const QRect& rect : terraces) {
    painter.fillRect(rect, kDeck);
    painter.setPen(QPen(kDeck.darker(112), 1));
    for (int y = rect.top() + 9; y < rect.bottom(); y += 9) painter.drawLine(rect.left(), y, rect.right(), y);
    painter.setPen(QPen(kFittings, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    painter.setPen(kLettering);
    painter.setFont(letteringFont(17, 500));
    painter.drawText(rect, Qt::AlignCenter, QStringLiteral("Терраса"));
  }
}

// The largest rectangle stands for the whole of an L-shaped space when its rooms are laid out. An
// empty region gives a null rectangle, and on a tie the first one stays.
QRect largestRect(const QRegion& region) {
  QRect largest;
  for (const QRect& rect : region)
    if (rect.width() * rect.height() > largest.width() * largest.height()) largest = rect;
  return largest;
}

// Rooms: a partition with a doorway, and a bathroom in the corner nearest
// the corridor where the apartment is entered. Gives the room to letter.
QRectF paintRooms(QPainter& painter, const QRegion& floorArea, const QPointF& entrance) {
  const QRect main = largestRect(floorArea);
  QRectF livingRoom = main;
  painter.setPen(QPen(kPartition, 2, Qt::SolidLine, Qt::FlatCap));
  // Larger spaces are split across their longer side. With 200 by 150 the partition stands 116
  // from the left and its doorway runs from 91 to 119 down, centred at 105. The part before the
  // partition, 58 percent, is the room that gets lettered.
  if (main.width() * main.height() > 24000) {
    if (main.width() >= main.height()) {
      const double x = main.left() + main.width() * 0.58;
      const double door = main.top() + main.height() * 0.7;
      painter.drawLine(QPointF(x, main.top()), QPointF(x, door - 14));
      painter.drawLine(QPointF(x, door + 14), QPointF(x, main.bottom() + 1));
      livingRoom.setRight(x);
    } else {
      const double y = main.top() + main.height() * 0.58;
      const double door = main.left() + main.width() * 0.7;
      painter.drawLine(QPointF(main.left(), y), QPointF(door - 14, y));
      painter.drawLine(QPointF(door + 14, y), QPointF(main.right() + 1, y));
      livingRoom.setBottom(y);
    }
  }
  const QSizeF bath(std::min(52.0, main.width() * 0.4), std::min(44.0, main.height() * 0.35));
  // The candidates are the bathroom's top left point for each corner, and that point's distance to
  // the entrance decides; on a tie the earlier corner stays.
  QPointF corner = main.topLeft();
  for (const QPointF candidate : {QPointF(main.right() + 1 - bath.width(), main.top()),
                                  QPointF(main.left(), main.bottom() + 1 - bath.height()),
                                  QPointF(main.right() + 1 - bath.width(), main.bottom() + 1 - bath.height())})
    if (QLineF(candidate, entrance).length() < QLineF(corner, entrance).length()) corner = candidate;
  const QRectF bathroom(corner, bath);
  painter.setBrush(kBathroom);
  painter.drawRect(bathroom.adjusted(1, 1, -1, -1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(bathroom.adjusted(6, 6, -bath.width() * 0.45, -6), 4, 4);
  // Letter the apartment clear of the bathroom.
  if (livingRoom.intersects(bathroom)) {
    // The strip beside the bathroom is given up over the room's full width, so the lettering is
    // centred in what remains above or below it.
    if (bathroom.center().y() < livingRoom.center().y()) livingRoom.setTop(bathroom.bottom());
    else livingRoom.setBottom(bathroom.top());
  }
  return livingRoom;
}

QImage floorPlan(const FloorLayout& layout) {
  const QRectF placed = floorPlanRect(kPlanPictureWidth / kPlanHeight);
  QImage picture = blankPicture(QSize(kPlanPictureWidth, std::lround(kPlanHeight)), Qt::white);
  PicturePainter painter(&picture);
  painter.translate(-placed.topLeft());
  const QRegion spaces = allSpaces(layout);

  paintTerraces(painter, layout.terraces);
  // All spaces grow together, which also fills the narrow gaps between them with wall. The floors
  // painted over it later are shrunk by four, so an inner wall on a shared line is 8 thick and an
  // outer one 10.
  fillRegion(painter, grown(spaces, kOuterWallOut), kWall);
  fillRegion(painter, shrunk(layout.corridors, kWallHalf), kCorridorFloor);
  for (const QRect& core : layout.cores) {
    fillRegion(painter, shrunk(QRegion(core), kWallHalf), kCoreFloor);
    paintStairs(painter, core);
  }
  for (const QRect& shaft : layout.shafts) fillRegion(painter, shrunk(QRegion(shaft), kWallHalf), kCoreFloor.darker(108));

  // One point, the middle of the corridors' bounding box, stands for the entrance of every
  // apartment on the floor; it need not lie in a corridor.
  const QPointF entrance = layout.corridors.boundingRect().center();
  int index = 0;
  for (const ApartmentSpace& space : layout.apartments) {
    const QRegion floorArea = shrunk(space.region, kWallHalf);
    fillRegion(painter, floorArea, kApartmentFloors[index++ % std::size(kApartmentFloors)]);
    // The windows take the unshrunken space, since its edge is the wall's centre line and the
    // glass is set outwards from there.
    paintWindows(painter, space.region, spaces);
    const QRectF room = paintRooms(painter, floorArea, entrance);
    painter.setPen(kLettering);
    painter.setFont(letteringFont(room.width() < 110 ? 15 : 19, 600));
    painter.drawText(room, Qt::AlignCenter, QStringLiteral("кв. %1").arg(space.number));
  }

  // North, at the plan's top left corner.
  const QPointF north = placed.topLeft() + QPointF(42, 42);
  painter.setPen(QPen(kFittings, 1.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(north, 20, 20);
  painter.setBrush(kFittings);
  painter.drawPolygon(QPolygonF({north + QPointF(0, -17), north + QPointF(6, 6), north + QPointF(-6, 6)}));
  painter.setFont(letteringFont(13, 600));
  painter.drawText(QRectF(north.x() - 10, north.y() + 21, 20, 16), Qt::AlignCenter, QStringLiteral("С"));
  return picture;
}

QImage outline(const ApartmentSpace& space) {
  QImage picture = blankPicture(space.outline.size());
  PicturePainter painter(&picture);
  painter.translate(-space.outline.topLeft());
  const QRegion floorArea = shrunk(space.region, kWallHalf);
  // The fill's area is taken out of the border's, as both colours are translucent and would mix
  // where they overlap. The highlight begins four pixels in, where the plan's floor does, and
  // leaves the walls bare.
  fillRegion(painter, floorArea - shrunk(space.region, kWallHalf + kOutlineBorder), kOutlineBorderColour);
  fillRegion(painter, shrunk(space.region, kWallHalf + kOutlineBorder), kOutlineFill);
  return picture;
}

}  // namespace

void drawFloorPlanPictures(BundleWriter& bundle) {
  for (const Section section : kSections) {
    for (int floor = kLowestPlannedFloor; floor <= kTopFloor; ++floor) {
      // A layout that fails its check throws here, before any picture of that floor is drawn.
      const FloorLayout layout = floorLayout(section, floor);
      bundle.savePng(planName(section, floor), finished(floorPlan(layout)));
      for (const ApartmentSpace& space : layout.apartments)
        bundle.savePng(outlineName(section, floor, space.number), finished(outline(space)));
    }
  }
}

}  // namespace tovak::assets
