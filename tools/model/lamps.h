#pragma once

// The lamps of the building's scale model: one per floor of each section
// (1000 + floor in the first section, 2000 + floor in the second, floors 2 to
// 16) and one per apartment, numbered as the floor plans number them.

#include <vector>

namespace tovak::model {

constexpr int allLamps = 999;

struct FloorLamps {
  int floor;
  int lamp;
  std::vector<int> apartments;  // in plan order
};

struct SectionLamps {
  int section;                      // 1 or 2
  std::vector<FloorLamps> floors;  // floor 2 first
};

// The first section, then the second.
const std::vector<SectionLamps>& buildingLamps();

// Every floor lamp (first section, then second), then every apartment lamp in
// ascending order: the order an installer walks them in.
std::vector<int> walkingOrder();

bool isLamp(int lamp);

}  // namespace tovak::model
