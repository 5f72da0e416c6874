#pragma once

// The lamp numbers of the building's scale model, as the kiosk sends them and
// the virtual model and tovakctl read them: one lamp per floor of each
// section, one per apartment (its building-wide number), and one number for
// every lamp at once.

#include "src/domain/models/sections.h"

#include <cstdint>

namespace tovak::lamps {

inline constexpr int kAllLamps = 999;
inline constexpr int kLowestLitFloor = 2;
inline constexpr int kTopFloor = 16;

// The floor lamp of `floor` in `section`: 1000 + floor in the first section,
// 2000 + floor in the second; 0 for the floors without one (0, 1 and any
// floor above the top).
inline constexpr std::int64_t floorLamp(Sections section, std::int64_t floor) {
  if (floor < kLowestLitFloor || floor > kTopFloor) return 0;
  return (section == Sections::first ? 1000 : 2000) + floor;
}

}  // namespace tovak::lamps
