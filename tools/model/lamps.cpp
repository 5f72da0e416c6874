/*
 * Builds the table of sections, floors and lamp numbers that the drawing and the command handling
 * share, and derives the installer's order and the lamp check from it.
 */
#include "lamps.h"

#include "services/com_port_commands/lamp_numbers.h"
#include "src/presintation/pages/select_flat/poligon_tables.h"

#include <algorithm>

namespace tovak::model {

const std::vector<SectionLamps>& buildingLamps() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const std::vector<SectionLamps> building = [] {
    std::vector<SectionLamps> sections;
    // The order matters: the drawing code takes index 0 as the first section and index 1 as the
    // second.
    for (const Sections section : {Sections::first, Sections::second}) {
      SectionLamps lamps{sectionAssetDigit(section), {}};
      for (int floor = lamps::kLowestLitFloor; floor <= lamps::kTopFloor; ++floor) {
        FloorLamps floorLamps{floor, static_cast<int>(lamps::floorLamp(section, floor)), {}};
        for (const std::int64_t number : floorApartmentNumbers(section, floor))
          floorLamps.apartments.push_back(static_cast<int>(number));
        lamps.floors.push_back(std::move(floorLamps));
      }
      sections.push_back(std::move(lamps));
    }
    return sections;
  }();
  return building;
}

std::vector<int> walkingOrder() {
  std::vector<int> floors;
  std::vector<int> apartments;
  for (const SectionLamps& section : buildingLamps())
    for (const FloorLamps& floor : section.floors) {
      floors.push_back(floor.lamp);
      apartments.insert(apartments.end(), floor.apartments.begin(), floor.apartments.end());
    }
  // Sorted across both sections, while the floor lamps keep their building order.
  std::sort(apartments.begin(), apartments.end());
  floors.insert(floors.end(), apartments.begin(), apartments.end());
  return floors;
}

bool isLamp(int lamp) {
  static const std::vector<int> all = [] {
    std::vector<int> lamps = walkingOrder();
    // binary_search needs one ascending list, which walkingOrder() does not promise with its floor
    // lamps put first.
    std::sort(lamps.begin(), lamps.end());
    return lamps;
  }();
  return std::binary_search(all.begin(), all.end(), lamp);
}

}  // namespace tovak::model
