/*
 * Chooses the outline tables, builds picture paths and computes rectangles for the floor plan. The
 * tables are keyed by building-wide apartment numbers, and floorApartmentNumbers lists the ones to
 * look up in the pair chosen for the same section and floor. Horizontal places are measured from
 * the plan area's right edge.
 */
#include "poligon_tables.h"

#include "poligons_16floor_position1.h"
#include "poligons_16floor_position2.h"
#include "poligons_2floor_position1.h"
#include "poligons_2floor_position2.h"
#include "poligons_position1.h"
#include "poligons_position2.h"

namespace tovak {

PoligonTables choosePoligonTables(Sections section, std::int64_t floor) {
  if (section == Sections::first) {
    if (floor == 16) return {poligons16Pos1(), poligonsWight16FloorPos1()};
    if (floor == 2) return {poligons2floorPos1(), poligonsWight2FloorPos1()};
    return {poligonsPos1(), poligonsWightPos1()};
  }
  if (floor == 16) return {poligons16Pos2(), poligonsWight16FloorPos2()};
  if (floor == 2) return {poligons2floorPos2(), poligonsWight2FloorPos2()};
  return {poligonsPos2(), poligonsWightPos2()};
}

QString floorPlanPath(Sections section, std::int64_t floor) {
  return QStringLiteral("assets/%1/%2э.png").arg(sectionAssetDigit(section)).arg(floor);
}

QString apartmentPicturePath(Sections section, std::int64_t floor, std::int64_t number) {
  return QStringLiteral("assets/%1/%2/k%3.png").arg(sectionAssetDigit(section)).arg(floor).arg(number);
}

std::vector<std::int64_t> floorApartmentNumbers(Sections section, int floor) {
  if (floor < 2 || floor > 16) return {};
  std::vector<std::int64_t> numbers;
  if (floor == 16) {
    // The top floor has gaps, such as the missing 305, so its numbers are read from the table, in
    // the map's ascending order. The temporary tables live until the loop ends.
    for (const auto& [number, position] : choosePoligonTables(section, floor).positions) numbers.push_back(number);
    return numbers;
  }
  // Floors 2 to 15 hold 13 (first section) or 8 (second) apartments each,
  // numbered on from the floor below; the second section follows on from 191.
  const int places = section == Sections::first ? 13 : 8;
  const std::int64_t before = section == Sections::first ? 0 : 191;
  // Second section, floor 3: 191 + 8 * 1 + 1 = 200 for the first place, 207 for the eighth.
  for (int place = 1; place <= places; ++place) numbers.push_back(before + places * (floor - 2) + place);
  return numbers;
}

namespace floor_plan {

QRectF area() { return {0, 0, kDesignCanvasWidth - kAreaRightInset, kDesignCanvasHeight - kAreaBottomInset}; }

// The height is fixed and the width follows the aspect: at 1.5 the plan is 1350 wide, with its
// left edge at 1860 - 100 - 1350 = 410 and its top at 1020 - 70 - 900 = 50.
QRectF planRect(double aspect) {
  const QRectF plan = area();
  const double width = kPlanHeight * aspect;
  return {plan.right() - kPlanRightInset - width, plan.bottom() - kPlanBottomInset - kPlanHeight, width, kPlanHeight};
}

// The right offset reaches to the picture's right edge, so the width is subtracted too: apartment
// 183, 450 wide, starts at 1860 - 867 - 450 = 543. The aspect must not be zero, as it divides the
// width.
QRectF outlineRect(const Poliposion& position, double width, double aspect) {
  const QRectF plan = area();
  return {plan.right() - position.right - width, plan.top() + position.top, width, width / aspect};
}

}  // namespace floor_plan
}  // namespace tovak
