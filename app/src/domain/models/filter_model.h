#pragma once

// The visitor's filter choices for the apartment search. One mutable object
// per apartment state holder, every field absent at creation; the filter
// events write it and the filtered list request reads it when it starts.
// Kept in memory only.

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tovak {

struct FilterModel {
  // Shared, not copied: the rooms row and the filter hold the very same list.
  using RoomKeys = std::shared_ptr<std::vector<QString>>;

  // Room kinds from the room facet's choices, in the order they were chosen;
  // null when never chosen.
  RoomKeys roomKeys;
  // Set when the visitor asked for euro layouts.
  bool euroLayout = false;
  std::optional<double> priceTo;
  std::optional<double> priceFrom;
  std::optional<std::int64_t> floorFrom;
  std::optional<std::int64_t> floorTo;
};

}  // namespace tovak
