/*
 * Parses raw text into houses and traps if one has an id that the outline table lacks; the search
 * value is a PositionPolygon built from the id alone.
 */
#include "src/domain/models/info_house.h"
#include "src/domain/models/list_house_polygon.h"

#include "fuzz_support.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tovak::fuzz::parseText(data, size, [](std::string_view text) {
    // Only houses of the outline table get through.
    const auto& table = tovak::ListHousePolygon().list();
    for (const tovak::InfoHouse& house : tovak::infoHouseFromJson(text))
      if (std::find(table.begin(), table.end(), tovak::PositionPolygon{house.id}) == table.end()) __builtin_trap();
  });
}
