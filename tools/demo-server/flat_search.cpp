/*
 * Turns the apartment list's query into a FlatSearch and tests apartments against it.
 * readFlatSearch() treats a missing key and an empty value alike, as no condition, and raises
 * BadQuery at the first value it cannot read. matches() then requires every condition that was
 * set; paging is left to the caller.
 */
#include "flat_search.h"

#include <charconv>
#include <sstream>

namespace tovak::demo {
namespace {

std::string value(const std::multimap<std::string, std::string>& parameters, const std::string& key) {
  auto found = parameters.find(key);
  return found == parameters.end() ? std::string() : found->second;
}

template <typename Number>
std::optional<Number> readNumber(const std::multimap<std::string, std::string>& parameters, const std::string& key) {
  const std::string text = value(parameters, key);
  if (text.empty()) return std::nullopt;
  Number number{};
  // The whole text must be read: "12a" is refused, and so is "-1" for the unsigned limit and
  // offset.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) throw BadQuery(key, "Введите число: \"" + text + "\"");
  return number;
}

std::vector<int> readRooms(const std::string& text) {
  std::vector<int> rooms;
  std::stringstream items(text);
  std::string item;
  // Empty text yields no items and so no condition on rooms, but an empty item between commas, as
  // in "1,,2", is refused.
  while (std::getline(items, item, ',')) {
    if (item.size() != 1 || item[0] < '0' || item[0] > '4')
      throw BadQuery("room", "Выберите корректный вариант: \"" + item + "\"");
    rooms.push_back(item[0] - '0');
  }
  return rooms;
}

}  // namespace

bool FlatSearch::matches(const Apartment& apartment) const {
  if (!rooms.empty()) {
    bool any = false;
    // The chosen kinds are alternatives: with "1,4", apartments of one, four or five rooms pass.
    for (int kind : rooms) any = any || (kind == 4 ? apartment.rooms >= 4 : apartment.rooms == kind);
    if (!any) return false;
  }
  // Both ends of the floor and price ranges are included.
  if (floorFrom && apartment.floor < *floorFrom) return false;
  if (floorTo && apartment.floor > *floorTo) return false;
  const auto price = static_cast<double>(apartment.actualPrice);
  if (priceFrom && price < *priceFrom) return false;
  if (priceTo && price > *priceTo) return false;
  if (euroOnly && !apartment.euro) return false;
  // Apartments carry no building number, as the catalogue has one building; another number matches
  // nothing.
  if (building && *building != kBuilding) return false;
  return true;
}

FlatSearch readFlatSearch(const std::multimap<std::string, std::string>& parameters) {
  FlatSearch search;
  search.rooms = readRooms(value(parameters, "room"));
  search.floorFrom = readNumber<std::int64_t>(parameters, "floor_0");
  search.floorTo = readNumber<std::int64_t>(parameters, "floor_1");
  search.priceFrom = readNumber<double>(parameters, "price_0");
  search.priceTo = readNumber<double>(parameters, "price_1");
  // The kiosk sends 2 for "euro layouts only" and nothing otherwise.
  const auto euro = readNumber<std::int64_t>(parameters, "euro");
  // An absent value and 0 both leave the condition off.
  search.euroOnly = euro && *euro != 0;
  search.building = readNumber<std::int64_t>(parameters, "building");
  if (auto limit = readNumber<std::size_t>(parameters, "limit")) search.limit = *limit;
  search.offset = readNumber<std::size_t>(parameters, "offset").value_or(0);
  return search;
}

}  // namespace tovak::demo
