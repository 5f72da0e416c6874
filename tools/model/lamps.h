#pragma once

// The lamps of the building's scale model, laid out as the kiosk numbers
// them (lamp_numbers.h, the floor plans' outline tables).

#include <vector>

namespace tovak::model {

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
