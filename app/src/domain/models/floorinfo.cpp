/*
 * Converts floor objects to Floorinfo values and back, and compares and hashes them, through one
 * field table. infolistFloorsJson requires the whole answer to be an array and parses its elements
 * in turn, so a single bad floor fails the entire list.
 */
#include "src/domain/models/floorinfo.h"

#include "src/domain/models/json_fields.h"

namespace tovak {
namespace {

// `selected` has no entry, which keeps it out of parsing, output, equality and hash alike; with
// one, a picked floor would no longer equal its unpicked copy.
constexpr auto floorinfoFields = std::tuple{
    field<kind::AnyAsText>("id", &Floorinfo::id),
    field<kind::Integer>("number", &Floorinfo::number),
    field<kind::AnyAsText>("genplan", &Floorinfo::genplan),
    field<kind::Any>("genplan_png", &Floorinfo::genplan_png),
    field<kind::Integer>("genplan_width", &Floorinfo::genplan_width),
    field<kind::Integer>("genplan_height", &Floorinfo::genplan_height),
    field<kind::Integer>("azimuth_rotation", &Floorinfo::azimuth_rotation),
    field<kind::AnyAsText>("hover", &Floorinfo::hover),
    field<kind::Integer>("flat_count", &Floorinfo::flat_count),
    field<kind::IntegerOrNull>("min_price", &Floorinfo::min_price),
    field<kind::RealOrNull>("max_sale_value", &Floorinfo::max_sale_value),
    field<kind::AnyAsText>("building_title", &Floorinfo::building_title),
    field<kind::AnyAsText>("building_name", &Floorinfo::building_name),
    field<kind::AnyAsText>("building_number", &Floorinfo::building_number),
};

}  // namespace

Floorinfo Floorinfo::fromJson(const nlohmann::json& json, const JsonLocation& location) {
  return readRecord<Floorinfo>(json, location, floorinfoFields);
}

nlohmann::ordered_json Floorinfo::toJson() const { return writeFields(*this, floorinfoFields); }

bool Floorinfo::operator==(const Floorinfo& other) const { return equalFields(*this, other, floorinfoFields); }

std::size_t qHash(const Floorinfo& floor, std::size_t seed) { return hashFields(floor, floorinfoFields) ^ seed; }

std::vector<Floorinfo> infolistFloorsJson(const nlohmann::json& json) {
  // The empty top location makes an element's place start at its index, as in [2] for the third
  // floor.
  const JsonLocation top;
  return kind::readElements<kind::ObjectElement<Floorinfo>>(arrayValue(json, top), top);
}

}  // namespace tovak
