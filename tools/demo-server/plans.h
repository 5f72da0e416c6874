#pragma once

// Layout plans as SVG documents, written the way vector editors export
// them: a style element with tab-indented class rules, shapes grouped by
// layer with class attributes instead of inline styles, fill patterns for
// floors, tiles and a balcony's hatch, clip paths (one through a class rule),
// a door symbol placed with <use>, dimension lines with arrow markers, and
// room labels as two positioned lines; furniture, wall hatching and
// dimensions make a few hundred shapes. The kiosk restyles such documents
// before drawing.

#include "catalogue.h"

#include <string>

namespace tovak::demo {

// One apartment: walls, rooms with their names and areas, windows, doors.
std::string apartmentPlan(const Apartment& apartment);
// One floor of a section: its apartments as numbered boxes, sold ones greyed.
std::string floorPlan(const Catalogue& catalogue, const Floor& floor);

}  // namespace tovak::demo
