/*
 * Builds the shared record of one floor, with its apartments nested inside, from the first element
 * of the answer array, and writes it back as JSON. A field table fixes the keys and their order,
 * and each apartment is parsed by FlatSet::fromJson on the way. Failures are narrowed here: an
 * empty array keeps its own error, while the rest are logged and replaced by an error without
 * details.
 */
#include "src/domain/models/info_apartment.h"

#include "src/domain/models/json_fields.h"
#include "src/domain/models/records_log.h"

namespace tovak {
namespace {

// A real, with null or a missing key read as 0.0.
struct RealOrZero {
  using Value = double;
  // Once read, an absent discount cannot be told from a real 0.0, so toJson writes 0.0 for it and
  // not null.
  static Value read(const JsonObjectReader& reader, const char* key) { return reader.realOrNull(key).value_or(0.0); }
};

// The apartments are parsed in the middle of the walk: a bad one in "flat_set" is reported before
// a wrong "building_class", but after a wrong "room_4__count".
constexpr auto infoApartmentFields = std::tuple{
    field<kind::Integer>("id", &InfoApartment::id),
    field<kind::Boolean>("is_active", &InfoApartment::is_active),
    field<kind::Integer>("number", &InfoApartment::number),
    field<kind::Text>("plan", &InfoApartment::plan),
    field<kind::TextOrNull>("plan_image", &InfoApartment::plan_image),
    field<kind::TextOrNull>("plan_image_450", &InfoApartment::plan_image_450),
    field<kind::Text>("hover", &InfoApartment::hover),
    field<kind::Integer>("gp_roza", &InfoApartment::gp_roza),
    field<kind::Integer>("image_width", &InfoApartment::image_width),
    field<kind::Integer>("image_height", &InfoApartment::image_height),
    field<kind::Integer>("count", &InfoApartment::count),
    field<kind::IntegerOrNull>("studio__min_price", &InfoApartment::studio__min_price),
    field<kind::IntegerOrNull>("room_1__min_price", &InfoApartment::room_1__min_price),
    field<kind::IntegerOrNull>("room_2__min_price", &InfoApartment::room_2__min_price),
    field<kind::IntegerOrNull>("room_3__min_price", &InfoApartment::room_3__min_price),
    field<kind::IntegerOrNull>("room_4__min_price", &InfoApartment::room_4__min_price),
    field<kind::Integer>("studio__count", &InfoApartment::studio__count),
    field<kind::Integer>("room_1__count", &InfoApartment::room_1__count),
    field<kind::Integer>("room_2__count", &InfoApartment::room_2__count),
    field<kind::Integer>("room_3__count", &InfoApartment::room_3__count),
    field<kind::Integer>("room_4__count", &InfoApartment::room_4__count),
    field<kind::Array<kind::ObjectElement<FlatSet>>>("flat_set", &InfoApartment::flat_set),
    field<kind::RealtyClass>("building_class", &InfoApartment::building_class),
    field<kind::Integer>("total_floors", &InfoApartment::total_floors),
    field<kind::Real>("gp_pin_pos_x", &InfoApartment::gp_pin_pos_x),
    field<kind::Number>("gp_pin_pos_y", &InfoApartment::gp_pin_pos_y),
    field<RealOrZero>("discount", &InfoApartment::discount),
    field<kind::Boolean>("has_discount", &InfoApartment::has_discount),
    field<kind::Any>("architectural_layout_id", &InfoApartment::architectural_layout_id),
};

}  // namespace

InfoApartmentPtr InfoApartment::fromJson(const nlohmann::json& json) {
  // Stands outside the try block so that IndexError reaches the caller unchanged, and keeps
  // front() below from running on an empty array. The is_array() test matters because empty() is
  // also true for JSON null, which must fail as a value of the wrong kind instead.
  if (json.is_array() && json.empty()) throw IndexError("index 0 out of range: the answer is an empty array");
  try {
    const JsonLocation top;
    const nlohmann::json& first = arrayValue(json, top).front();
    // The index is spelled as std::size_t because a bare 0 would also convert to a key pointer and
    // make the call ambiguous. Places in the log then start with [0].
    return readSharedRecord<InfoApartment>(first, JsonLocation(top, std::size_t{0}), infoApartmentFields);
  } catch (const std::exception& error) {
    // The caller learns only that the floor failed; the log says why.
    qCInfo(lcRecords).noquote() << QString::fromUtf8(error.what());
    // PlainError is not a RecordError, so a caller that catches only RecordError sees the empty
    // answer but none of these failures.
    throw PlainError();
  }
}

nlohmann::ordered_json InfoApartment::toJson() const { return writeFields(*this, infoApartmentFields); }

}  // namespace tovak
