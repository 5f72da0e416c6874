#include "lamps.h"

#include <algorithm>

namespace tovak::model {
namespace {

constexpr int lowestFloor = 2;
constexpr int topFloor = 16;

std::vector<int> numbers(int first, int count) {
  std::vector<int> result(count);
  for (int place = 0; place < count; ++place) result[place] = first + place;
  return result;
}

SectionLamps section(int number, int floorLampBase, int firstApartment, int perFloor, std::vector<int> topFloorApartments) {
  SectionLamps lamps{number, {}};
  for (int floor = lowestFloor; floor < topFloor; ++floor)
    lamps.floors.push_back({floor, floorLampBase + floor, numbers(firstApartment + perFloor * (floor - lowestFloor), perFloor)});
  lamps.floors.push_back({topFloor, floorLampBase + topFloor, std::move(topFloorApartments)});
  return lamps;
}

}  // namespace

const std::vector<SectionLamps>& buildingLamps() {
  static const std::vector<SectionLamps> building{
      section(1, 1000, 1, 13, numbers(183, 9)),
      section(2, 2000, 192, 8, {304, 306, 307, 308}),
  };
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
  std::sort(apartments.begin(), apartments.end());
  floors.insert(floors.end(), apartments.begin(), apartments.end());
  return floors;
}

bool isLamp(int lamp) {
  static const std::vector<int> all = [] {
    std::vector<int> lamps = walkingOrder();
    std::sort(lamps.begin(), lamps.end());
    return lamps;
  }();
  return std::binary_search(all.begin(), all.end(), lamp);
}

}  // namespace tovak::model
