/*
 * Describes each record of the facets answer by one table of JSON keys and members, and uses the
 * same table for reading and for writing. A member without a line in its table is neither read nor
 * written.
 */
#include "src/domain/models/filter_data_model.h"

#include "src/domain/models/json_fields.h"

namespace tovak {
namespace {

constexpr auto rangeFields = std::tuple{
    field<kind::Number>("min", &Range::min),
    field<kind::Number>("max", &Range::max),
};

// `choices` and `range` may be null, but they end up differently: `choices` becomes an empty list,
// `range` a null pointer that users must check.
constexpr auto facetsFields = std::tuple{
    field<kind::Text>("name", &Facets::name),
    field<kind::SharedArrayOrNull<kind::AnyElement>>("choices", &Facets::choices),
    field<kind::ObjectOrNull<Range>>("range", &Facets::range),
};

constexpr auto filterDataModelFields = std::tuple{
    field<kind::Array<kind::ObjectElement<Facets>>>("facets", &FilterDataModel::facets),
    field<kind::Integer>("count", &FilterDataModel::count),
};

}  // namespace

RangePtr Range::fromJson(const nlohmann::json& json, const JsonLocation& location) {
  return readSharedRecord<Range>(json, location, rangeFields);
}

nlohmann::ordered_json Range::toJson() const { return writeFields(*this, rangeFields); }

FacetsPtr Facets::fromJson(const nlohmann::json& json, const JsonLocation& location) {
  return readSharedRecord<Facets>(json, location, facetsFields);
}

nlohmann::ordered_json Facets::toJson() const { return writeFields(*this, facetsFields); }

FilterDataModelPtr FilterDataModel::fromJson(const nlohmann::json& json, const JsonLocation& location) {
  return readSharedRecord<FilterDataModel>(json, location, filterDataModelFields);
}

nlohmann::ordered_json FilterDataModel::toJson() const { return writeFields(*this, filterDataModelFields); }

// Decoding comes first, so text that is not JSON fails before any field is looked at.
FilterDataModelPtr filterDataModelFromJson(std::string_view text) {
  return FilterDataModel::fromJson(decodeJsonText(text));
}

}  // namespace tovak
