#pragma once

// Houses (building groups) of the houses answer. Every key of a house is
// checked for its kind, but only the id is kept; the id must be one of the
// house-outline table.

#include "src/domain/models/json_reader.h"

#include <QHashFunctions>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tovak {

// One element of a house's `metro_set`.
struct MetroSet {
  QString metro_title;
  std::optional<std::int64_t> metro_time;
  std::optional<std::int64_t> metro_time_on_car;

  static MetroSet fromJson(const nlohmann::json& json, const JsonLocation& location = {});
};

// A house's `parking_klass_min_price`.
struct ParkingKlassMinPrice {
  std::optional<std::int64_t> middle_parking_min_price;

  static ParkingKlassMinPrice fromJson(const nlohmann::json& json, const JsonLocation& location = {});
};

struct InfoHouse {
  std::int64_t id = 0;

  // Checks every key in order (JsonTypeError at the first wrong one), then
  // looks the id up in the house-outline table: StateError "No element" when
  // it is not there.
  static InfoHouse fromJson(const nlohmann::json& json, const JsonLocation& location = {});

  bool operator==(const InfoHouse& other) const { return id == other.id; }
};

inline std::size_t qHash(const InfoHouse& house, std::size_t seed = 0) noexcept {
  return ::qHash(static_cast<qint64>(house.id), seed);
}

// The houses answer, as JSON text: an array of house objects, turned into
// houses in array order. Text that is not JSON raises JsonFormatError, any
// other top-level value or element JsonTypeError.
std::vector<InfoHouse> infoHouseFromJson(std::string_view text);

}  // namespace tovak
