#pragma once

// The building as the main screen shows it: two sections of sixteen floors,
// the second on the left half and the first on the right. Every floor's band
// is taken from the floor overlays' places, so that overlay N, drawn where
// the main screen draws it, covers floor N + 1 and nothing else.

#include "layout/screen_layout.h"
#include "pictures/scenery.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <array>

namespace tovak::assets {

inline constexpr double kGroundLine = 960;

struct SectionFacade {
  Section section;
  QColor wall;
  QColor trim;
  std::array<QRectF, kTopFloor + 1> floors;  // [1] to [16], on the canvas
  QRectF crown;    // the parapet above the top floor; may be empty
  QRectF railing;  // the terrace railing beside a set-back top floor; may be empty

  // Everything of the section that its shading covers.
  QPainterPath silhouette() const;
};

// The facade of a section, checked against the places the main screen gives
// its shading and its floor overlays.
SectionFacade sectionFacade(Section section);

struct BuildingLook {
  Daylight light = Daylight::day;
  double litWindows = 0;  // share of windows lit from inside, 0 to 1
  std::uint64_t seed = 1;
};

// Where the whole building stands on the canvas.
QRectF buildingBounds();

// The building alone, on canvas coordinates (transform the painter to move it).
void paintBuilding(QPainter& painter, const BuildingLook& look);
// The building in its street: sky, city, ground and the building, filling the canvas.
void paintBuildingScene(QPainter& painter, const BuildingLook& look);

}  // namespace tovak::assets
