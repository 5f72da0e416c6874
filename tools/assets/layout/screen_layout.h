#pragma once

// Where the kiosk's screens put the shipped pictures, in logical pixels of the
// 1920 x 1080 design canvas, as the picture generator and the bundle tests
// need it. Every place and table comes from the screens' own layout library;
// this file only adds what the pictures themselves decide.

#include "src/domain/models/sections.h"
#include "src/presintation/pages/main_page/main_screen_layout.h"
#include "src/presintation/pages/select_flat/poligon_tables.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <vector>

namespace tovak::assets {

inline constexpr double kCanvasWidth = main_screen::kCanvasWidth;
inline constexpr double kCanvasHeight = main_screen::kCanvasHeight;

using Section = Sections;
inline constexpr Section kSections[] = {Section::first, Section::second};
inline int sectionDigit(Section section) { return sectionAssetDigit(section); }

inline constexpr int kLowestPlannedFloor = 2;
inline constexpr int kTopFloor = 16;
inline constexpr int kFloorOverlayCount = main_screen::kFloorPictures;  // overlay N marks floor N + 1

// ---- Main screen ---------------------------------------------------------

struct WidthPlace {
  QPointF topLeft;
  double width = 0;
};
WidthPlace sectionShadingPlace(Section section);

// The area of a section's floor overlay (1000 high, pictures may reach past it).
QRectF floorOverlayArea(Section section);
// Overlay picture N (1 to 15) on the canvas: the area's origin plus the
// picture's own place inside it; its height follows the picture.
WidthPlace floorOverlayPlace(Section section, int overlay);

// ---- Floor-plan screen ---------------------------------------------------

QRectF planArea();
inline constexpr double kPlanHeight = floor_plan::kPlanHeight;
// The floor plan on the canvas for a picture of the given aspect (width / height).
QRectF floorPlanRect(double aspect);

// One apartment outline: its anchor and width as the outline tables give them.
struct OutlinePlace {
  std::int64_t number = 0;
  double top = 0;    // below the plan area's top edge
  double right = 0;  // left of the plan area's right edge
  std::optional<double> width;  // absent where the table has none
};
// The outline on the canvas for a picture drawn `width` wide with the given aspect.
QRectF outlineRect(const OutlinePlace& place, double width, double aspect);

// The apartment numbers of a floor (2 to 16) in the order of the floor.
std::vector<std::int64_t> apartmentNumbers(Section section, int floor);
// The outline table's entry of an apartment on the table pair the floor uses.
OutlinePlace outlinePlace(Section section, int floor, std::int64_t number);
// The width the outline picture of an apartment is drawn with: the table's
// width, or for the three apartments the tables list without one, the width
// the generator draws their pictures at (the screen draws them at their
// pictures' own width).
double outlineWidth(Section section, int floor, std::int64_t number);

struct UntabledWidth {
  std::int64_t number;
  double width;
};
// Second section, sixteenth floor: positions without widths.
inline constexpr UntabledWidth kUntabledOutlineWidths[] = {{304, 288}, {306, 571}, {308, 673}};

}  // namespace tovak::assets
