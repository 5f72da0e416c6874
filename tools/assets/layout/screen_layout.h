#pragma once

// Where the kiosk's screens put the shipped pictures, in logical pixels of the
// 1920 x 1080 design canvas. The picture generator draws to these places and
// the bundle tests lay the pictures out by them, so both read this one file.

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <vector>

namespace tovak::assets {

inline constexpr double kCanvasWidth = 1920;
inline constexpr double kCanvasHeight = 1080;

// The two sections, numbered as the asset folders number them: the first
// section is drawn on the right half of the building, the second on the left.
enum class Section { first = 1, second = 2 };
inline constexpr Section kSections[] = {Section::first, Section::second};
int sectionDigit(Section section);

inline constexpr int kLowestPlannedFloor = 2;
inline constexpr int kTopFloor = 16;
inline constexpr int kFloorOverlayCount = 15;  // overlay N marks floor N + 1

// ---- Main screen ---------------------------------------------------------

// The shading laid over a section while the other one is chosen; its height
// follows the picture.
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

// The plan area: the canvas less 60 along the right and the bottom.
QRectF planArea();
inline constexpr double kPlanHeight = 900;
inline constexpr double kPlanRightInset = 100;
inline constexpr double kPlanBottomInset = 70;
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
// the floor-plan screen is to use (`kUntabledOutlineWidths`).
double outlineWidth(Section section, int floor, std::int64_t number);

struct UntabledWidth {
  std::int64_t number;
  double width;
};
// Second section, sixteenth floor: positions without widths.
inline constexpr UntabledWidth kUntabledOutlineWidths[] = {{304, 288}, {306, 571}, {308, 673}};

}  // namespace tovak::assets
