#pragma once

// The anchor of one apartment picture on the floor plan, and the tables that
// place the pictures: keyed by the apartment's building-wide number.

#include <cstdint>
#include <map>

namespace tovak {

struct Poliposion {
  double top = 0;    // below the plan area's top edge
  double right = 0;  // left of the plan area's right edge
  bool operator==(const Poliposion&) const = default;
};

using PositionTable = std::map<std::int64_t, Poliposion>;
using WidthTable = std::map<std::int64_t, double>;

namespace detail {

struct PlacedRow {
  double top;
  double right;
  double width;
};

// Floors that repeat one set of places: number n takes place (n - first) mod places.
template <std::size_t Places>
PositionTable repeatedPositions(const PlacedRow (&rows)[Places], std::int64_t first, std::int64_t last) {
  PositionTable table;
  for (std::int64_t number = first; number <= last; ++number) {
    const PlacedRow& row = rows[static_cast<std::size_t>(number - first) % Places];
    table.emplace(number, Poliposion{row.top, row.right});
  }
  return table;
}

template <std::size_t Places>
WidthTable repeatedWidths(const PlacedRow (&rows)[Places], std::int64_t first, std::int64_t last) {
  WidthTable table;
  for (std::int64_t number = first; number <= last; ++number)
    table.emplace(number, rows[static_cast<std::size_t>(number - first) % Places].width);
  return table;
}

}  // namespace detail
}  // namespace tovak
