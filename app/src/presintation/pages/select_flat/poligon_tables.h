#pragma once

// Which pair of outline tables a floor plan uses, where its pictures lie in
// the asset bundle, and the plan area the tables measure from. Shared by the
// floor-plan screen and the asset generator, which draws to these places.

#include "poliposion.h"
#include "src/domain/models/sections.h"
#include "src/presintation/pages/design_canvas.h"
#include "src/presintation/shared/floor_plan_pictures.h"

#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

namespace tovak {

struct PoligonTables {
  PositionTable positions;
  WidthTable widths;
};

// Floors 2 and 16 have tables of their own; every other number, 1 and
// anything above 16 included, takes the section's other-floor pair. Fresh
// maps on every call.
PoligonTables choosePoligonTables(Sections section, std::int64_t floor);

// floorPlanPath: see floor_plan_pictures.h.
// "assets/" + section digit + "/" + floor + "/k" + number + ".png".
QString apartmentPicturePath(Sections section, std::int64_t floor, std::int64_t number);

// The apartments of a floor from 2 to 16 in the numbering the tables follow;
// empty for any other floor.
std::vector<std::int64_t> floorApartmentNumbers(Sections section, int floor);

namespace floor_plan {

// The plan area: the screen less 60 along the right and the bottom edge.
inline constexpr double kAreaRightInset = 60;
inline constexpr double kAreaBottomInset = 60;
// The floor-plan picture: 900 high, 100 from the area's right, 70 from its bottom.
inline constexpr double kPlanHeight = 900;
inline constexpr double kPlanRightInset = 100;
inline constexpr double kPlanBottomInset = 70;

QRectF area();
// The plan picture on the canvas, for a picture of the given aspect (width / height).
QRectF planRect(double aspect);
// An apartment picture drawn `width` wide with the given aspect.
QRectF outlineRect(const Poliposion& position, double width, double aspect);

}  // namespace floor_plan
}  // namespace tovak
