/*
 * Moves an apartment record between JSON and its members, and compares and hashes it, all driven
 * by a single table of fields. fromJson, toJson, operator== and qHash each walk that table, so a
 * new member takes part in all four once it has its line, and in none of them before. Sharing the
 * table is also what keeps equality and hash in step. Only `room_type` needs its own rule, because
 * it is written in another form than it is read.
 */
#include "src/domain/models/flat_new_info.h"

#include "src/domain/models/json_fields.h"

namespace tovak {
namespace {

// Any values, kept as decoded and written back as their text forms.
struct RoomTypeList : kind::SharedArrayOrNull<kind::AnyElement> {
  // Hides the base's `write`, while reading stays as inherited. Each element becomes a JSON
  // string, so a list read with numbers in it is written with strings, and reading that output
  // back gives a list that differs from the first. `values` is dereferenced unchecked and must
  // point to a list; reading gives an empty one for null or missing.
  static nlohmann::ordered_json write(const Value& values) {
    // Starts as an array on purpose: a default JSON value is null, and an empty list would then be
    // written as null instead of [].
    nlohmann::ordered_json texts = nlohmann::ordered_json::array();
    for (const nlohmann::json& value : *values) texts.push_back(anyAsText(value, nullptr, {}).toStdString());
    return texts;
  }
};

// Each line ties a JSON key to a member and to the kind that reads and writes it. A misspelt
// member does not compile, but a misspelt key does, and so do two swapped members of one kind,
// such as `price` and `actual_price`. The kinds are not interchangeable: AnyAsText turns whatever
// stands there into text, Any keeps the decoded value, and the OrNull kinds also accept null, as
// for `rshb` and `window_view`. When the server starts to send another type for a key, the kind
// here has to change, and the member's type with it.
constexpr auto flatNewInfoFields = std::tuple{
    field<kind::Integer>("id", &FlatNewInfo::id),
    field<kind::AnyAsText>("project", &FlatNewInfo::project),
    field<kind::AnyAsText>("project_commercial", &FlatNewInfo::project_commercial),
    field<kind::AnyAsText>("project_commercial_short_name", &FlatNewInfo::project_commercial_short_name),
    field<kind::AnyAsText>("project_slug", &FlatNewInfo::project_slug),
    field<kind::Object<ProjectGroup>>("project_group", &FlatNewInfo::project_group),
    field<kind::AnyAsText>("building", &FlatNewInfo::building),
    field<kind::AnyAsText>("building_number", &FlatNewInfo::building_number),
    field<kind::Boolean>("building_realized", &FlatNewInfo::building_realized),
    field<kind::AnyAsText>("building_stage_rve_date", &FlatNewInfo::building_stage_rve_date),
    field<kind::Boolean>("start_sales", &FlatNewInfo::start_sales),
    field<kind::AnyAsText>("stage", &FlatNewInfo::stage),
    field<kind::AnyAsText>("stage_key_transfer_date", &FlatNewInfo::stage_key_transfer_date),
    field<kind::AnyAsText>("section_number", &FlatNewInfo::section_number),
    field<kind::AnyAsText>("floor", &FlatNewInfo::floor),
    field<kind::AnyAsText>("floor_hover", &FlatNewInfo::floor_hover),
    field<kind::AnyAsText>("floor_plan", &FlatNewInfo::floor_plan),
    field<kind::Any>("floor_plan_png", &FlatNewInfo::floor_plan_png),
    field<kind::Integer>("floor_plan_width", &FlatNewInfo::floor_plan_width),
    field<kind::Integer>("floor_plan_height", &FlatNewInfo::floor_plan_height),
    field<kind::Integer>("max_floor", &FlatNewInfo::max_floor),
    field<kind::AnyAsText>("article", &FlatNewInfo::article),
    field<kind::Integer>("status", &FlatNewInfo::status),
    field<kind::AnyAsText>("realty_class", &FlatNewInfo::realty_class),
    field<kind::Integer>("room", &FlatNewInfo::room),
    field<kind::AnyAsText>("room_name", &FlatNewInfo::room_name),
    field<kind::Integer>("number_on_floor", &FlatNewInfo::number_on_floor),
    field<RoomTypeList>("room_type", &FlatNewInfo::room_type),
    field<kind::Boolean>("studio", &FlatNewInfo::studio),
    field<kind::Boolean>("patio", &FlatNewInfo::patio),
    field<kind::Boolean>("euro", &FlatNewInfo::euro),
    field<kind::Boolean>("mezzanine_apartment", &FlatNewInfo::mezzanine_apartment),
    field<kind::AnyAsText>("big_layout", &FlatNewInfo::big_layout),
    field<kind::AnyAsText>("big_layout_png", &FlatNewInfo::big_layout_png),
    field<kind::AnyAsText>("big_layout_jpg", &FlatNewInfo::big_layout_jpg),
    field<kind::AnyAsText>("mini_floor_plan", &FlatNewInfo::mini_floor_plan),
    field<kind::AnyAsText>("mini_floor_plan_png", &FlatNewInfo::mini_floor_plan_png),
    field<kind::AnyAsText>("furniture_layout", &FlatNewInfo::furniture_layout),
    field<kind::AnyAsText>("furniture_layout_png", &FlatNewInfo::furniture_layout_png),
    field<kind::Any>("design_layout", &FlatNewInfo::design_layout),
    field<kind::Any>("design_layout_png", &FlatNewInfo::design_layout_png),
    field<kind::Boolean>("ignore_update", &FlatNewInfo::ignore_update),
    field<kind::AnyAsText>("first_name", &FlatNewInfo::first_name),
    field<kind::AnyAsText>("patronymic_name", &FlatNewInfo::patronymic_name),
    field<kind::AnyAsText>("last_name", &FlatNewInfo::last_name),
    field<kind::Number>("area", &FlatNewInfo::area),
    field<kind::Boolean>("increased_ceiling_height", &FlatNewInfo::increased_ceiling_height),
    field<kind::Number>("ceiling_height", &FlatNewInfo::ceiling_height),
    field<kind::Integer>("price", &FlatNewInfo::price),
    field<kind::Integer>("actual_price", &FlatNewInfo::actual_price),
    field<kind::Integer>("ppm", &FlatNewInfo::ppm),
    field<kind::Integer>("actual_ppm", &FlatNewInfo::actual_ppm),
    field<kind::Real>("sale_value", &FlatNewInfo::sale_value),
    field<kind::Integer>("number", &FlatNewInfo::number),
    field<kind::Boolean>("design", &FlatNewInfo::design),
    field<kind::Boolean>("has_free_design", &FlatNewInfo::has_free_design),
    field<kind::Boolean>("whitebox", &FlatNewInfo::whitebox),
    field<kind::Boolean>("has_balcony", &FlatNewInfo::has_balcony),
    field<kind::Boolean>("has_dressing_room", &FlatNewInfo::has_dressing_room),
    field<kind::Boolean>("has_terrace", &FlatNewInfo::has_terrace),
    field<kind::Boolean>("is_two_level", &FlatNewInfo::is_two_level),
    field<kind::Boolean>("two_bathrooms", &FlatNewInfo::two_bathrooms),
    field<kind::Boolean>("two_windows_room", &FlatNewInfo::two_windows_room),
    field<kind::Boolean>("bathroom_window", &FlatNewInfo::bathroom_window),
    field<kind::Boolean>("view_apartment", &FlatNewInfo::view_apartment),
    field<kind::Boolean>("master_bedroom", &FlatNewInfo::master_bedroom),
    field<kind::Boolean>("hightflat", &FlatNewInfo::hightflat),
    field<kind::Boolean>("view_apartment_water", &FlatNewInfo::view_apartment_water),
    field<kind::Boolean>("view_apartment_forest_park", &FlatNewInfo::view_apartment_forest_park),
    field<kind::Boolean>("view_apartment_boulevard", &FlatNewInfo::view_apartment_boulevard),
    field<kind::Boolean>("view_apartment_courtyard", &FlatNewInfo::view_apartment_courtyard),
    field<kind::Boolean>("promo_rent", &FlatNewInfo::promo_rent),
    field<kind::Integer>("promo_rent_amount", &FlatNewInfo::promo_rent_amount),
    field<kind::NumberOrNull>("rshb", &FlatNewInfo::rshb),
    field<kind::Integer>("mortgage_min_payment", &FlatNewInfo::mortgage_min_payment),
    field<kind::AnyAsText>("mindbox_offer_id", &FlatNewInfo::mindbox_offer_id),
    field<kind::AnyAsText>("hover", &FlatNewInfo::hover),
    field<kind::AnyAsText>("hover_second_floor", &FlatNewInfo::hover_second_floor),
    field<kind::ObjectOrNull<WindowView>>("window_view", &FlatNewInfo::window_view),
    field<kind::AnyAsText>("type", &FlatNewInfo::type),
    field<kind::Integer>("daily_count_views", &FlatNewInfo::daily_count_views),
    field<kind::AnyAsText>("flatsplan_type", &FlatNewInfo::flatsplan_type),
};

}  // namespace

// Gives the record by value, unlike the filter records, which are shared through pointers. A value
// its kind refuses raises, so no half-filled record reaches the caller.
FlatNewInfo FlatNewInfo::fromJson(const nlohmann::json& json, const JsonLocation& location) {
  return readRecord<FlatNewInfo>(json, location, flatNewInfoFields);
}

// ordered_json keeps keys in the order they are added, where the plain json type would sort them
// by name.
nlohmann::ordered_json FlatNewInfo::toJson() const { return writeFields(*this, flatNewInfoFields); }

// Compares every field of the table, not just `id`: two records with id 7 differ when
// `daily_count_views` is 3 in one and 4 in the other. To ask whether two records mean the same
// apartment, compare their ids instead.
bool FlatNewInfo::operator==(const FlatNewInfo& other) const { return equalFields(*this, other, flatNewInfoFields); }

// Equal records must hash alike for one seed, which holds as long as this and operator== use the
// same table. A field hashed but not compared would make lookups miss equal keys. The seed is
// mixed in last by exclusive or, so a seed of 0 leaves the fields' hash as it is. Changing a
// hashed member changes the result, so a record must not be altered while it serves as a key.
std::size_t qHash(const FlatNewInfo& flat, std::size_t seed) { return hashFields(flat, flatNewInfoFields) ^ seed; }

}  // namespace tovak
