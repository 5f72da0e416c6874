#pragma once

// The search facets of the facets answer. The three records compare by
// identity: they are shared as pointers and compared as pointers.
//
// The filter dialog takes facets by position, not by name: 4 the building
// choice, 6 the floor range, 14 the room choices, 17 the price range.

#include "src/domain/models/json_reader.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tovak {

struct Range;
struct Facets;
struct FilterDataModel;
using RangePtr = std::shared_ptr<const Range>;
using FacetsPtr = std::shared_ptr<const Facets>;
using FilterDataModelPtr = std::shared_ptr<const FilterDataModel>;

struct Range {
  Range() = default;
  Range(const Range&) = delete;
  Range& operator=(const Range&) = delete;

  double min = 0;
  double max = 0;

  // `min`, then `max`: each an integer or a real, kept as a real.
  static RangePtr fromJson(const nlohmann::json& json, const JsonLocation& location = {});
  nlohmann::ordered_json toJson() const;
};

struct Facets {
  Facets() = default;
  Facets(const Facets&) = delete;
  Facets& operator=(const Facets&) = delete;

  QString name;
  std::shared_ptr<const std::vector<nlohmann::json>> choices;  // as decoded; null or missing: empty
  RangePtr range;                                              // null when the facet has none

  static FacetsPtr fromJson(const nlohmann::json& json, const JsonLocation& location = {});
  nlohmann::ordered_json toJson() const;
};

struct FilterDataModel {
  FilterDataModel() = default;
  FilterDataModel(const FilterDataModel&) = delete;
  FilterDataModel& operator=(const FilterDataModel&) = delete;

  std::vector<FacetsPtr> facets;
  std::int64_t count = 0;

  // `facets` (every element an object), then `count`; JsonTypeError at the
  // first wrong value.
  static FilterDataModelPtr fromJson(const nlohmann::json& json, const JsonLocation& location = {});
  nlohmann::ordered_json toJson() const;
};

// The facets answer as JSON text, which must hold an object. Text that is not
// JSON raises JsonFormatError, a wrong value JsonTypeError.
FilterDataModelPtr filterDataModelFromJson(std::string_view text);

}  // namespace tovak
