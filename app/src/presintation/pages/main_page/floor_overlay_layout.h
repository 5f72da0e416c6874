#pragma once

// Where the floor overlays sit on the main screen and where each floor
// picture sits inside its overlay, in logical pixels of the 1920 x 1080
// canvas. The asset generator draws the building to match these places.

#include "src/domain/models/sections.h"

#include <array>

namespace tovak::floor_overlay {

inline constexpr int kPictures = 15;  // picture N marks floor N + 1

struct PicturePlace {
  double left;
  double top;
  double width;
};

struct OverlayArea {
  double left;  // from the canvas's left edge
  double top;
  double width;
  double height;
};

inline constexpr double kCanvasWidth = 1920;
inline constexpr double kCanvasHeight = 1080;

// Floors1: 485 from the right, 313 from the top, 450 x 1000.
// Floors2: 525 from the left, 313 from the top, 540 x 1000.
inline constexpr OverlayArea area(Sections section) {
  return section == Sections::first ? OverlayArea{kCanvasWidth - 485 - 450, 313, 450, 1000}
                                    : OverlayArea{525, 313, 540, 1000};
}

// Picture N (1 to 15) at index N - 1, inside the overlay's area.
inline constexpr std::array<PicturePlace, kPictures> picturePlaces(Sections section) {
  if (section == Sections::first)
    return {{{5, 555, 600}, {5, 515, 600}, {5, 475, 600}, {5, 440, 600}, {5, 405, 600},
             {5, 365, 600}, {5, 330, 600}, {5, 285, 600}, {5, 245, 600}, {5, 200, 600},
             {5, 160, 600}, {5, 115, 600}, {5, 70, 600}, {5, 26, 600}, {50, -5, 485}}};
  return {{{10, 563, 600}, {10, 530, 600}, {10, 490, 600}, {10, 450, 600}, {10, 410, 600},
           {10, 375, 600}, {10, 340, 600}, {10, 300, 600}, {10, 260, 600}, {10, 220, 600},
           {10, 180, 600}, {10, 140, 600}, {10, 100, 600}, {10, 57, 600}, {50, 0, 485}}};
}

}  // namespace tovak::floor_overlay
