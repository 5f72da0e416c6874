/*
 * Converts what the screens' layout library returns into points, sizes and rectangles on the
 * canvas. The main-screen functions repack an edge place or a picture place, and the plan
 * rectangles are passed straight through. Apartment outlines start from the table pair chosen for
 * a section and floor: outlinePlace needs a position there and outlineWidth builds on it, so both
 * throw std::out_of_range for an apartment the pair does not list.
 */
#include "layout/screen_layout.h"

#include <stdexcept>
#include <string>

namespace tovak::assets {
namespace {

[[noreturn]] void noEntry(Section section, int floor, std::int64_t number) {
  throw std::out_of_range("no outline for apartment " + std::to_string(number) + " on floor " + std::to_string(floor) +
                          " of section " + std::to_string(sectionDigit(section)));
}

QPointF topLeft(const main_screen::EdgePlace& place) { return {place.left(), place.top}; }

}  // namespace

WidthPlace sectionShadingPlace(Section section) {
  const main_screen::EdgePlace place = main_screen::sectionShading(section);
  return {topLeft(place), place.width};
}

QRectF floorOverlayArea(Section section) {
  const main_screen::EdgePlace place = main_screen::floorOverlay(section);
  return {topLeft(place), QSizeF(place.width, main_screen::kFloorOverlayHeight)};
}

WidthPlace floorOverlayPlace(Section section, int overlay) {
  const main_screen::PicturePlace inside = main_screen::floorPicturePlace(section, overlay);
  return {floorOverlayArea(section).topLeft() + QPointF(inside.left, inside.top), inside.width};
}

QRectF planArea() { return floor_plan::area(); }

QRectF floorPlanRect(double aspect) { return floor_plan::planRect(aspect); }

QRectF outlineRect(const OutlinePlace& place, double width, double aspect) {
  return floor_plan::outlineRect(Poliposion{place.top, place.right}, width, aspect);
}

std::vector<std::int64_t> apartmentNumbers(Section section, int floor) { return floorApartmentNumbers(section, floor); }

OutlinePlace outlinePlace(Section section, int floor, std::int64_t number) {
  const PoligonTables tables = choosePoligonTables(section, floor);
  const auto position = tables.positions.find(number);
  if (position == tables.positions.end()) noEntry(section, floor, number);
  OutlinePlace place{number, position->second.top, position->second.right, std::nullopt};
  // A position without a width is a valid result: the width stays empty and outlineWidth decides
  // what to use.
  if (const auto width = tables.widths.find(number); width != tables.widths.end()) place.width = width->second;
  return place;
}

double outlineWidth(Section section, int floor, std::int64_t number) {
  const OutlinePlace place = outlinePlace(section, floor, number);
  if (place.width) return *place.width;
  // Reached only when the position exists but has no width; 304, for example, gives 288. The match
  // is by number alone, since outlinePlace has already found the apartment on this section and
  // floor.
  for (const UntabledWidth& untabled : kUntabledOutlineWidths)
    if (untabled.number == number) return untabled.width;
  noEntry(section, floor, number);
}

}  // namespace tovak::assets
