#pragma once

// The rooms of each floor plan: one space per apartment, each inside the
// rectangle where the floor-plan screen lays that apartment's outline, plus
// the corridors, the stair and lift cores and the terraces between them.
// Spaces are given on the canvas by their walls' centre lines.

#include "layout/screen_layout.h"

#include <QRect>
#include <QRegion>

#include <cstdint>
#include <vector>

namespace tovak::assets {

struct ApartmentSpace {
  std::int64_t number;
  QRegion region;
  QRect outline;  // where the screen draws the apartment's outline picture
};

struct FloorLayout {
  Section section;
  int floor;
  std::vector<ApartmentSpace> apartments;  // in the floor's order
  QRegion corridors;
  std::vector<QRect> cores;  // stairs and lifts
  std::vector<QRect> shafts;
  std::vector<QRect> terraces;
};

// The plan of a floor (2 to 16); throws when an apartment's space would leave
// its outline's rectangle or meet another space.
FloorLayout floorLayout(Section section, int floor);

// Region helpers: grow or shrink by `by` pixels on every side.
QRegion grown(const QRegion& region, int by);
QRegion shrunk(const QRegion& region, int by);

}  // namespace tovak::assets
