/*
 * Parses the houses answer from JSON text, using it mostly as a strict check: each house has its
 * keys read in a fixed order, yet only its id survives. After the reads, the id must also match an
 * entry of the house-outline table. One house that fails either test raises and ends the whole
 * list.
 */
#include "src/domain/models/info_house.h"

#include "src/domain/models/json_fields.h"
#include "src/domain/models/list_house_polygon.h"

#include <algorithm>

namespace tovak {

MetroSet MetroSet::fromJson(const nlohmann::json& json, const JsonLocation& location) {
  const JsonObjectReader reader(json, location);
  MetroSet metro;
  metro.metro_title = reader.text("metro_title");
  metro.metro_time = reader.integerOrNull("metro_time");
  metro.metro_time_on_car = reader.integerOrNull("metro_time_on_car");
  return metro;
}

ParkingKlassMinPrice ParkingKlassMinPrice::fromJson(const nlohmann::json& json, const JsonLocation& location) {
  const JsonObjectReader reader(json, location);
  return {reader.integerOrNull("middle_parking_min_price")};
}

// Every key is read for its check alone; only the id is kept.
InfoHouse InfoHouse::fromJson(const nlohmann::json& json, const JsonLocation& location) {
  const JsonObjectReader reader(json, location);
  // Held back until the end, so a house with both an unknown id and a wrong later key raises
  // JsonTypeError, not StateError.
  const std::int64_t id = reader.integer("id");
  reader.text("title");
  reader.integer("number");
  // The parsed stations are dropped, but a bad element still fails the house, with a place such as
  // [0].metro_set[1].
  kind::Array<kind::ObjectElement<MetroSet>>::read(reader, "metro_set");
  reader.integer("flat__number");
  reader.integerOrNull("studio__min_price");
  reader.integer("studio__number");
  reader.integerOrNull("room_1__min_price");
  reader.integer("room_1__number");
  reader.integerOrNull("room_2__min_price");
  reader.integer("room_2__number");
  reader.integerOrNull("room_3__min_price");
  reader.integer("room_3__number");
  reader.integerOrNull("room_4__min_price");
  reader.integer("room_4__number");
  reader.integerOrNull("room_4plus__min_price");
  reader.integer("room_4plus__number");
  // The array order is the checking order: when two flags are wrong, the earlier one is named in
  // the error.
  for (const char* flag : {"without_finishing", "has_whitebox", "has_design", "has_furnishing", "has_business_class",
                           "has_comfort_class", "has_standard_class"})
    reader.boolean(flag);
  reader.integer("count_parking");
  kind::Object<ParkingKlassMinPrice>::read(reader, "parking_klass_min_price");

  const auto& table = ListHousePolygon().list();
  // Linear search by id; an empty table would refuse every house.
  if (std::none_of(table.begin(), table.end(), [id](const PositionPolygon& entry) { return entry.id == id; }))
    throw StateError("No element");
  return {id};
}

// Takes raw text, so decoding errors are raised here too, before any house is looked at.
std::vector<InfoHouse> infoHouseFromJson(std::string_view text) {
  const nlohmann::json answer = decodeJsonText(text);
  const JsonLocation top;
  return kind::readElements<kind::ObjectElement<InfoHouse>>(arrayValue(answer, top), top);
}

}  // namespace tovak
