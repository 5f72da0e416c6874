/*
 * Builds the one-line texts that say which value failed to parse, where it sits and what was found
 * there.
 */
#include "src/domain/models/json_errors.h"

namespace tovak {
namespace {

// type 'int' is not a subtype of type 'double' for key "max_sale_value" in [2] (found 5)
std::string typeErrorText(const std::string& expected, const std::string& foundKind, const std::string& key,
                          const std::string& location, const std::string& found) {
  // An empty `found` stands for a missing key, so a present value has to be rendered as something
  // non-empty.
  return "type '" + foundKind + "' is not a subtype of type '" + expected + "' for " + placeText(key, location) +
         (found.empty() ? std::string(" (key missing)") : " (found " + found + ")");
}

}  // namespace

std::string placeText(const std::string& key, const std::string& location) {
  if (key.empty()) return location.empty() ? std::string("the answer") : location;
  return "key \"" + key + "\"" + (location.empty() ? std::string() : " in " + location);
}

// The base class is initialized first and only reads the strings, so the text is complete before
// the members move them away.
JsonTypeError::JsonTypeError(const std::string& expected, const std::string& foundKind, std::string key,
                             std::string location, std::string found)
    : RecordError(typeErrorText(expected, foundKind, key, location, found)),
      key_(std::move(key)),
      location_(std::move(location)),
      found_(std::move(found)) {}

}  // namespace tovak
