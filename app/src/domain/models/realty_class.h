#pragma once

#include "src/domain/models/enum_values.h"
#include "src/domain/models/json_reader.h"

#include <nlohmann/json.hpp>

namespace tovak {

// The realty class of a floor or an apartment.
enum class Class { COMFORT, business };

// "comfort" <-> COMFORT, "business" <-> business; created at first use.
const EnumValues<Class>& classValues();

namespace kind {

// A realty class: exactly one of the texts of classValues (same case). Any
// other value, null included, raises NullCheckError.
struct RealtyClass {
  using Value = Class;
  static Value read(const JsonObjectReader& reader, const char* key);
  static nlohmann::ordered_json write(Class value);
};

}  // namespace kind
}  // namespace tovak
