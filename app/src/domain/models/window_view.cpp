/*
 * Converts the window view and its angles to and from JSON, and compares and hashes them, all
 * driven by one field table per type. Reading, writing, equality and hashing walk the same table,
 * so a struct member takes part in none of them until it is listed there.
 */
#include "src/domain/models/window_view.h"

#include "src/domain/models/json_fields.h"

namespace tovak {
namespace {

constexpr auto angleFields = std::tuple{
    field<kind::Integer>("id", &Angle::id),
    field<kind::Integer>("angle", &Angle::angle),
};

// Equality and hashing must go on sharing this table: views that compare equal have to hash equal,
// or a QHash would lose them.
constexpr auto windowViewFields = std::tuple{
    field<kind::Integer>("id", &WindowView::id),
    field<kind::AnyAsText>("image", &WindowView::image),
    field<kind::SharedArrayOrNull<kind::TextElement>>("ppoi", &WindowView::ppoi),
    field<kind::SharedArrayOrNull<kind::ObjectElement<Angle>>>("angles", &WindowView::angles),
};

}  // namespace

Angle Angle::fromJson(const nlohmann::json& json, const JsonLocation& location) {
  return readRecord<Angle>(json, location, angleFields);
}

nlohmann::ordered_json Angle::toJson() const { return writeFields(*this, angleFields); }

bool Angle::operator==(const Angle& other) const { return equalFields(*this, other, angleFields); }

// The seed is XORed onto the finished field hash, so seed 0 leaves that hash as it is.
std::size_t qHash(const Angle& angle, std::size_t seed) { return hashFields(angle, angleFields) ^ seed; }

WindowView WindowView::fromJson(const nlohmann::json& json, const JsonLocation& location) {
  return readRecord<WindowView>(json, location, windowViewFields);
}

nlohmann::ordered_json WindowView::toJson() const { return writeFields(*this, windowViewFields); }

bool WindowView::operator==(const WindowView& other) const { return equalFields(*this, other, windowViewFields); }

std::size_t qHash(const WindowView& view, std::size_t seed) { return hashFields(view, windowViewFields) ^ seed; }

}  // namespace tovak
