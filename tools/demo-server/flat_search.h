#pragma once

// The apartment list's query: room kinds, floor and price ranges, euro
// layouts, building, and paging. Empty values mean "any", as the kiosk sends
// every key whether the visitor chose it or not.

#include "catalogue.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovak::demo {

// A query value that cannot be read; `key` names it.
class BadQuery : public std::invalid_argument {
 public:
  BadQuery(std::string key, const std::string& message) : std::invalid_argument(message), key(std::move(key)) {}
  std::string key;
};

struct FlatSearch {
  // Room keys: "0" a studio, "1" to "3" that many rooms, "4" four or more.
  std::vector<int> rooms;
  std::optional<std::int64_t> floorFrom, floorTo;
  std::optional<double> priceFrom, priceTo;  // on the current price
  bool euroOnly = false;
  std::optional<std::int64_t> building;
  std::optional<std::size_t> limit;
  std::size_t offset = 0;

  bool matches(const Apartment& apartment) const;
};

// Reads the decoded query parameters; raises BadQuery for a value it cannot read.
FlatSearch readFlatSearch(const std::multimap<std::string, std::string>& parameters);

}  // namespace tovak::demo
