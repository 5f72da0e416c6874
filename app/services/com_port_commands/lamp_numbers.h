#pragma once

// The lamp numbers of the building's scale model, as the kiosk sends them and
// the virtual model and tovakctl read them: one lamp per floor of each
// section, one per apartment (its building-wide number), and one number for
// every lamp at once.

#include "src/domain/models/sections.h"

#include <QString>

#include <cstdint>
#include <string>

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

// The lamp of the apartment whose article this is: its building-wide number,
// the article's third part ("A-2-15": lamp 15). An article that gives no
// number raises its own error (IndexError, JsonFormatError), one whose number
// cannot be an apartment's lamp (0, the all-lamps number, beyond an int)
// std::range_error; `place` says where the article was read.
int apartmentLamp(const QString& article, const std::string& place);

}  // namespace tovak::lamps
