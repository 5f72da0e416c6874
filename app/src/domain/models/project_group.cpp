/*
 * Reads, writes, compares and hashes a small record by handing one field table to shared helpers.
 * A new member needs an entry in that table to take part.
 */
#include "src/domain/models/project_group.h"

#include "src/domain/models/json_fields.h"

namespace tovak {
namespace {

// The kinds differ in strictness: a null or missing `id` is refused, while `name` and `slug`
// accept any value.
constexpr auto projectGroupFields = std::tuple{
    field<kind::Integer>("id", &ProjectGroup::id),
    field<kind::AnyAsText>("name", &ProjectGroup::name),
    field<kind::AnyAsText>("slug", &ProjectGroup::slug),
};

}  // namespace

ProjectGroup ProjectGroup::fromJson(const nlohmann::json& json, const JsonLocation& location) {
  return readRecord<ProjectGroup>(json, location, projectGroupFields);
}

nlohmann::ordered_json ProjectGroup::toJson() const { return writeFields(*this, projectGroupFields); }

bool ProjectGroup::operator==(const ProjectGroup& other) const { return equalFields(*this, other, projectGroupFields); }

std::size_t qHash(const ProjectGroup& group, std::size_t seed) { return hashFields(group, projectGroupFields) ^ seed; }

}  // namespace tovak
