#pragma once

// Floors of one section, from the floors answer.

#include "src/domain/models/json_reader.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tovak {

struct Floorinfo {
  // Set by the floor picker and the section card on their own copies; the
  // only member that changes after parsing, and not part of equality.
  bool selected = false;

  QString id;               // the floor's identifier for the floor-apartment request
  std::int64_t number = 0;  // 1 to 16 within its section
  QString genplan;
  nlohmann::json genplan_png;  // as decoded; null when absent
  std::int64_t genplan_width = 0;
  std::int64_t genplan_height = 0;
  std::int64_t azimuth_rotation = 0;
  QString hover;
  std::int64_t flat_count = 0;  // the floor's apartment count
  std::optional<std::int64_t> min_price;
  std::optional<double> max_sale_value;
  QString building_title;
  QString building_name;
  QString building_number;

  // Reads the keys in the order above; the first wrong value raises
  // JsonTypeError. `selected` is false.
  static Floorinfo fromJson(const nlohmann::json& json, const JsonLocation& location = {});
  // The fourteen keys in order, absent values as null; `selected` is not written.
  nlohmann::ordered_json toJson() const;

  // Compares the fourteen members read from JSON.
  bool operator==(const Floorinfo& other) const;
};

// Exclusive or of the fourteen members' hashes.
std::size_t qHash(const Floorinfo& floor, std::size_t seed = 0);

// The floors answer, already decoded: an array of floor objects, turned into
// floors in array order. Any other value, or an element that is not an
// object, raises JsonTypeError.
std::vector<Floorinfo> infolistFloorsJson(const nlohmann::json& json);

}  // namespace tovak
