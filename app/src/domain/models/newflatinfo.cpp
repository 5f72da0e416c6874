/*
 * Reads, writes, compares and hashes a page of results through one table of fields, so these
 * operations work on the same members.
 */
#include "src/domain/models/newflatinfo.h"

#include "src/domain/models/json_fields.h"

namespace tovak {
namespace {

// Ties each JSON key to its member and kind. A member without an entry here would be left out of
// all four operations.
constexpr auto newflatinfoFields = std::tuple{
    field<kind::Integer>("count", &Newflatinfo::count),
    field<kind::AnyAsText>("next", &Newflatinfo::next),
    field<kind::Any>("previous", &Newflatinfo::previous),
    field<kind::SharedArrayOrNull<kind::ObjectElement<FlatNewInfo>>>("results", &Newflatinfo::results),
};

}  // namespace

Newflatinfo Newflatinfo::fromJson(const nlohmann::json& json, const JsonLocation& location) {
  return readRecord<Newflatinfo>(json, location, newflatinfoFields);
}

nlohmann::ordered_json Newflatinfo::toJson() const { return writeFields(*this, newflatinfoFields); }

bool Newflatinfo::operator==(const Newflatinfo& other) const { return equalFields(*this, other, newflatinfoFields); }

// The seed is mixed in last, so the default 0 leaves the field hash unchanged.
std::size_t qHash(const Newflatinfo& page, std::size_t seed) { return hashFields(page, newflatinfoFields) ^ seed; }

}  // namespace tovak
