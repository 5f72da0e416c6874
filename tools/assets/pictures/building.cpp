/*
 * Works out the facade of each section from the main screen's overlay places and paints the
 * building, alone or in its scene. sectionFacade turns overlay tops into bands for floors 1 to 16,
 * adds a crown and a railing where they apply, and lets checkFits throw before a facade that
 * leaves its overlays can be drawn. paintBuilding takes those facades and paints floor by floor,
 * then crown, railing and joint. The lit windows come from one Random seeded by look.seed, so the
 * order of painting decides which windows are lit.
 */
#include "pictures/building.h"

#include <QLinearGradient>

#include <cmath>
#include <stdexcept>
#include <string>

namespace tovak::assets {
namespace {

// The sections meet between the two shadings (the second's right edge, the first's left edge).
double sectionJoint() {
  const WidthPlace first = sectionShadingPlace(Section::first);
  const WidthPlace second = sectionShadingPlace(Section::second);
  // The middle between the two edges, rounded down to a whole pixel: edges at 1000 and 1005 give
  // 1002.
  return std::floor((first.topLeft.x() + second.topLeft.x() + second.width) / 2);
}

// Floor k (2 to 16) begins at the top of overlay k - 1.
double floorTop(Section section, int floor) { return floorOverlayPlace(section, floor - 1).topLeft.y(); }

void require(bool holds, Section section, const std::string& what) {
  if (!holds)
    throw std::logic_error("the facade of section " + std::to_string(sectionDigit(section)) + " does not fit: " + what);
}

void checkFits(const SectionFacade& facade) {
  const WidthPlace shading = sectionShadingPlace(facade.section);
  const QRectF shadingSpan(shading.topLeft.x(), shading.topLeft.y(), shading.width, kCanvasHeight);
  require(shadingSpan.contains(facade.silhouette().boundingRect()), facade.section, "outside its shading");
  const QRectF area = floorOverlayArea(facade.section);
  // Floor 1 has no overlay, so the comparison starts at floor 2 with overlay 1.
  for (int floor = 2; floor <= kTopFloor; ++floor) {
    const QRectF band = facade.floors[floor];
    const WidthPlace picture = floorOverlayPlace(facade.section, floor - 1);
    require(band.left() >= picture.topLeft.x() && band.right() <= picture.topLeft.x() + picture.width, facade.section,
            "floor " + std::to_string(floor) + " is wider than its overlay");
    require(band.left() >= area.left() && band.right() <= area.right(), facade.section,
            "floor " + std::to_string(floor) + " leaves the overlay area");
    require(band.height() >= 20, facade.section, "floor " + std::to_string(floor) + " is too low");
  }
}

struct WindowRow {
  double top;
  double height;
  double width;
};

QColor glassColour(const BuildingLook& look, bool lit) {
  if (lit) return QColor(0xFF, 0xD6, 0x85);
  switch (look.light) {
    case Daylight::day: return QColor(0x5E, 0x84, 0xA6);
    case Daylight::evening: return QColor(0x4A, 0x55, 0x7A);
    case Daylight::night: return QColor(0x1C, 0x24, 0x3C);
  }
  return {};
}

QColor litWall(const QColor& wall, Daylight light) {
  switch (light) {
    case Daylight::day: return wall;
    case Daylight::evening: return mix(wall, QColor(0x7A, 0x5A, 0x6A), 0.3);
    case Daylight::night: return mix(wall, QColor(0x10, 0x16, 0x30), 0.65);
  }
  return wall;
}

void paintWindow(QPainter& painter, const QRectF& window, const BuildingLook& look, bool lit, bool balcony) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xF3, 0xF0, 0xE9));
  painter.drawRect(window.adjusted(-1.5, -1.5, 1.5, 1.5));
  const QColor glass = glassColour(look, lit);
  QLinearGradient shine(window.topLeft(), window.bottomRight());
  shine.setColorAt(0, lit ? glass : glass.lighter(135));
  shine.setColorAt(0.5, glass);
  shine.setColorAt(1, lit ? glass.darker(110) : glass.darker(115));
  painter.setBrush(shine);
  painter.drawRect(window);
  painter.setPen(QPen(QColor(0xF3, 0xF0, 0xE9), 1));
  painter.drawLine(QPointF(window.center().x(), window.top()), QPointF(window.center().x(), window.bottom()));
  if (balcony) {
    // The rail starts at 58 % of the window's height and ends 1.5 pixels below it, level with the
    // frame. On a window 20 wide it is 30 wide, which still fits the 37-pixel column.
    const QRectF rail(window.left() - 5, window.top() + window.height() * 0.58, window.width() + 10,
                      window.height() * 0.42 + 1.5);
    painter.setPen(QPen(QColor(0xFA, 0xFA, 0xF7), 1.2));
    painter.setBrush(withAlpha(QColor(0xB9, 0xD6, 0xE6), 170));
    painter.drawRect(rail);
  }
}

void paintFloor(QPainter& painter, const SectionFacade& facade, int floor, const BuildingLook& look, Random& random) {
  const QRectF band = facade.floors[floor];
  const bool topFloor = floor == kTopFloor;
  const double slab = 3;
  painter.fillRect(band, litWall(facade.wall, look.light));
  painter.fillRect(QRectF(band.left(), band.top(), band.width(), slab), litWall(facade.trim, look.light));

  double inner = band.top() + slab;
  double height = band.height() - slab;
  // A tall top floor carries the crown of the section inside its own band.
  if (topFloor && height > 45) {
    // These 9 pixels cover the 3-pixel slab, so inner and height are taken again and the windows
    // are laid out below the crown.
    painter.fillRect(QRectF(band.left(), band.top(), band.width(), 9), litWall(facade.trim, look.light));
    inner = band.top() + 9;
    height = band.bottom() - inner;
  }

  const double pitch = floor == 1 ? 74 : 37;
  // Whole columns only, with the rest split into equal margins: a band 400 wide at a pitch of 37
  // has 10 columns and 15 pixels on each side, the first window centred at 33.5.
  const int columns = static_cast<int>(band.width() / pitch);
  const double margin = (band.width() - columns * pitch) / 2;
  const WindowRow row = floor == 1 ? WindowRow{inner + height * 0.16, height * 0.7, 52}
                        : topFloor ? WindowRow{inner + height * 0.18, height * 0.64, 26}
                                   : WindowRow{inner + height * 0.22, height * 0.56, 20};
  for (int column = 0; column < columns; ++column) {
    const double centre = band.left() + margin + pitch * (column + 0.5);
    // The doors are painted below with the same centre formula, so they land in this gap; 5
    // columns leave out column 2. No random number is drawn for it.
    if (floor == 1 && column == columns / 2) continue;  // the entrance
    const QRectF window(centre - row.width / 2, row.top, row.width, row.height);
    const bool balcony = facade.section == Section::second && floor > 1 && !topFloor && column % 3 == 1;
    // One chance is drawn per window, lit or not. An added or skipped window therefore shifts the
    // draws of the windows after it, including those of the next section.
    paintWindow(painter, window, look, random.chance(look.litWindows), balcony);
  }
  if (floor == 1) {
    // The entrance of the section: a canopy over glass doors.
    const double centre = band.left() + margin + pitch * (columns / 2 + 0.5);
    painter.fillRect(QRectF(centre - 20, inner + height * 0.12, 40, height * 0.88), QColor(0x3E, 0x4A, 0x5A));
    painter.fillRect(QRectF(centre - 30, inner + height * 0.06, 60, 4), litWall(facade.trim, look.light));
  }
}

}  // namespace

// The floors are indexed by floor number, so index 0 is left out. simplified() merges the
// rectangles into one outline without the edges between the floors.
QPainterPath SectionFacade::silhouette() const {
  QPainterPath path;
  for (int floor = 1; floor <= kTopFloor; ++floor) path.addRect(floors[floor]);
  if (!crown.isEmpty()) path.addRect(crown);
  if (!railing.isEmpty()) path.addRect(railing);
  return path.simplified();
}

SectionFacade sectionFacade(Section section) {
  SectionFacade facade{section, {}, {}, {}, {}, {}};
  const double joint = sectionJoint();
  double left = 0, right = 0, topLeft = 0, topRight = 0;
  if (section == Section::first) {
    facade.wall = QColor(0xC8, 0x8B, 0x6C);
    facade.trim = QColor(0x86, 0x52, 0x3E);
    // Each section stops 2 pixels short of the joint, which leaves a 4-pixel strip for
    // paintBuilding to fill.
    left = joint + 2;
    right = floorOverlayArea(section).right() - 3;
    // The top floor steps back from the building's outer corner.
    topLeft = left;
    topRight = right - 27;
  } else {
    facade.wall = QColor(0xE9, 0xE0, 0xD0);
    facade.trim = QColor(0x9C, 0x8F, 0x7C);
    left = floorOverlayPlace(section, 1).topLeft.x() + 5;
    right = joint - 2;
    // The top floor's picture starts further right: the floor steps back behind a terrace.
    topLeft = floorOverlayPlace(section, kFloorOverlayCount).topLeft.x() + 10;
    topRight = right;
  }
  // A band reaches from its own overlay's top to the top of the floor below. Floor 2 can't be made
  // this way, as that would ask for overlay 0.
  for (int floor = 3; floor <= kTopFloor; ++floor) {
    const bool top = floor == kTopFloor;
    facade.floors[floor] = QRectF(QPointF(top ? topLeft : left, floorTop(section, floor)),
                                  QPointF(top ? topRight : right, floorTop(section, floor - 1)));
  }
  const double second = floorTop(section, 2);
  // Floor 2 takes the height of floor 3: with tops at 900 and 860 it ends at 940, and floor 1
  // fills what is left down to the ground line.
  facade.floors[2] = QRectF(QPointF(left, second), QPointF(right, second + (second - floorTop(section, 3))));
  facade.floors[1] = QRectF(QPointF(left, facade.floors[2].bottom()), QPointF(right, kGroundLine));

  const QRectF top = facade.floors[kTopFloor];
  const double shadingTop = sectionShadingPlace(section).topLeft.y();
  // Needs 8 pixels of shading above the top floor; the crown starts 5 below the shading's top and
  // is thus at least 3 high.
  if (top.top() - shadingTop >= 8) facade.crown = QRectF(QPointF(top.left(), shadingTop + 5), QPointF(top.right(), top.top()));
  // A railing is made only where the top floor starts to the right of the floors below, and it
  // spans just that gap.
  if (topLeft > left) facade.railing = QRectF(QPointF(left, top.bottom() - 14), QPointF(topLeft, top.bottom()));
  // Comes last, since the silhouette it checks includes the crown and the railing.
  checkFits(facade);
  return facade;
}

QRectF buildingBounds() {
  return sectionFacade(Section::first).silhouette().boundingRect().united(
      sectionFacade(Section::second).silhouette().boundingRect());
}

void paintBuilding(QPainter& painter, const BuildingLook& look) {
  Random random(look.seed);
  painter.save();
  painter.setPen(Qt::NoPen);
  for (const Section section : kSections) {
    const SectionFacade facade = sectionFacade(section);
    for (int floor = 1; floor <= kTopFloor; ++floor) paintFloor(painter, facade, floor, look, random);
    if (!facade.crown.isEmpty()) painter.fillRect(facade.crown, litWall(facade.trim, look.light));
    if (!facade.railing.isEmpty()) {
      painter.setPen(QPen(QColor(0xF5, 0xF5, 0xF2), 1.5));
      painter.setBrush(withAlpha(QColor(0xC4, 0xDD, 0xEA), 150));
      // Half of the 1.5-pixel pen lies outside the drawn rectangle, so the top and sides are moved
      // in by 0.75.
      painter.drawRect(facade.railing.adjusted(0.75, 0.75, -0.75, 0));
      painter.setPen(Qt::NoPen);
    }
  }
  // The joint between the sections.
  const SectionFacade first = sectionFacade(Section::first);
  const SectionFacade second = sectionFacade(Section::second);
  painter.fillRect(QRectF(QPointF(second.floors[1].right(), second.floors[kTopFloor].top()),
                          QPointF(first.floors[1].left(), kGroundLine)),
                   litWall(QColor(0x5E, 0x55, 0x4C), look.light));
  painter.restore();
}

void paintBuildingScene(QPainter& painter, const BuildingLook& look) {
  // The skylines draw from a Random of their own, so the windows are lit the same with or without
  // the scene. The background is painted first because the building has to cover it.
  Random random(look.seed * 7919 + 17);
  paintSky(painter, QRectF(0, 0, kCanvasWidth, kGroundLine), look.light);
  paintSkyline(painter, 0, 560, kGroundLine, 330, look.light, random);
  paintSkyline(painter, 1420, kCanvasWidth, kGroundLine, 330, look.light, random);
  paintGround(painter, QRectF(0, kGroundLine, kCanvasWidth, kCanvasHeight - kGroundLine), look.light);
  paintBuilding(painter, look);
}

}  // namespace tovak::assets
