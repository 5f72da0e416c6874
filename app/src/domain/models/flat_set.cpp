/*
 * Turns one apartment object into a shared, read-only FlatSet and back into JSON. One field table
 * drives both directions: fromJson walks it from top to bottom and stops at the first value that
 * raises, and toJson walks it again to write the same keys in the same order. The apartment number
 * is the exception, since it is derived from the article.
 */
#include "src/domain/models/flat_set.h"

#include "src/domain/models/article.h"
#include "src/domain/models/json_fields.h"

namespace tovak {
namespace {

// `number` has no key of its own: it is read from the article, at its place
// in the order, and written under "number".
struct ArticleNumber {
  using Value = std::int64_t;
  // The key goes unnamed because a "number" in the JSON is never looked at. The article is taken
  // from the reader, not from the half-filled record, so this does not depend on FlatSet::article
  // being set. "A-2-15" gives 15; the place text handed along reads like: key "article" in
  // [0].flat_set[3].
  static Value read(const JsonObjectReader& reader, const char*) {
    return apartmentNumber(reader.text("article"), placeText("article", reader.location().text()));
  }
};

// Order decides which error surfaces: with a null room and an article that has no number, the room
// fails first, because the article's number is only worked out further down.
constexpr auto flatSetFields = std::tuple{
    field<kind::Integer>("id", &FlatSet::id),
    field<kind::Text>("article", &FlatSet::article),
    field<kind::Integer>("room", &FlatSet::room),
    field<kind::Number>("area", &FlatSet::area),
    field<kind::Integer>("price", &FlatSet::price),
    field<kind::Integer>("actual_price", &FlatSet::actual_price),
    field<kind::Integer>("ppm", &FlatSet::ppm),
    field<kind::Integer>("actual_ppm", &FlatSet::actual_ppm),
    field<kind::TextOrNull>("small_layout", &FlatSet::small_layout),
    field<kind::Text>("big_layout", &FlatSet::big_layout),
    field<kind::Text>("hover", &FlatSet::hover),
    field<kind::Boolean>("is_two_floor_flat", &FlatSet::is_two_floor_flat),
    field<ArticleNumber>("number", &FlatSet::number),
    field<kind::Boolean>("design", &FlatSet::design),
    field<kind::Boolean>("whitebox", &FlatSet::whitebox),
    field<kind::Integer>("furnishing", &FlatSet::furnishing),
    field<kind::RealtyClass>("realty_class", &FlatSet::realty_class),
    field<kind::Boolean>("balcony", &FlatSet::balcony),
    field<kind::Boolean>("master_bedroom", &FlatSet::master_bedroom),
    field<kind::Boolean>("two_bathrooms", &FlatSet::two_bathrooms),
    field<kind::Boolean>("two_windows_room", &FlatSet::two_windows_room),
    field<kind::Boolean>("bathroom_window", &FlatSet::bathroom_window),
    field<kind::Boolean>("storage_dressing_room", &FlatSet::storage_dressing_room),
    field<kind::Boolean>("terrace", &FlatSet::terrace),
    field<kind::Boolean>("hightflat", &FlatSet::hightflat),
    field<kind::Boolean>("increased_ceiling_height", &FlatSet::increased_ceiling_height),
    field<kind::Boolean>("studio", &FlatSet::studio),
    field<kind::Boolean>("euro", &FlatSet::euro),
    field<kind::Boolean>("view_apartment", &FlatSet::view_apartment),
    field<kind::Integer>("smart_flat", &FlatSet::smart_flat),
    field<kind::Integer>("payment", &FlatSet::payment),
    field<kind::Boolean>("status", &FlatSet::status),
    field<kind::Number>("discount", &FlatSet::discount),
    field<kind::Boolean>("has_discount", &FlatSet::has_discount),
};

}  // namespace

FlatSetPtr FlatSet::fromJson(const nlohmann::json& json, const JsonLocation& location) {
  return readSharedRecord<FlatSet>(json, location, flatSetFields);
}

nlohmann::ordered_json FlatSet::toJson() const { return writeFields(*this, flatSetFields); }

}  // namespace tovak
