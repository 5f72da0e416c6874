#pragma once

// Where the main screen puts its layers, in logical pixels of the 1920 x 1080
// design canvas. The screen reads these places (through MainScreenPlaces) and
// the asset generator draws the building, the shadings and the floor
// pictures to them, so the two cannot drift apart.

#include "src/domain/models/sections.h"
#include "src/presintation/pages/design_canvas.h"

#include <QString>

namespace tovak::main_screen {

inline constexpr double kCanvasWidth = kDesignCanvasWidth;
inline constexpr double kCanvasHeight = kDesignCanvasHeight;

// A place measured from the canvas's left or right edge and its top.
struct EdgePlace {
  bool fromRight = false;
  double inset = 0;  // from the named side edge
  double top = 0;
  double width = 0;  // 0: the item's own width

  // The item's left edge on the canvas for an item `itemWidth` wide.
  double left(double itemWidth) const { return fromRight ? kCanvasWidth - inset - itemWidth : inset; }
  double left() const { return left(width); }
};

// The shading laid over `section` while the other section is chosen; its
// height follows the picture.
EdgePlace sectionShading(Sections section);
QString sectionShadingPath(Sections section);

// The button that chooses `section` ("СЕКЦИЯ 1", "СЕКЦИЯ 2").
EdgePlace sectionButton(Sections section);

// A section's floor overlay; 1000 high, its pictures may reach past it.
EdgePlace floorOverlay(Sections section);
inline constexpr double kFloorOverlayHeight = 1000;

// A section's card, 500 high with a width-to-height ratio of 2 : 3.
EdgePlace sectionCard(Sections section);
inline constexpr double kCardHeight = 500;
inline constexpr double kCardWidth = kCardHeight * 2 / 3;

// Floor picture N (1 to 15) marks floor N + 1.
inline constexpr int kFloorPictures = 15;
struct PicturePlace {
  double left = 0;  // inside the overlay's area
  double top = 0;
  double width = 0;
};
PicturePlace floorPicturePlace(Sections section, int picture);
QString floorPicturePath(Sections section, int picture);

}  // namespace tovak::main_screen
