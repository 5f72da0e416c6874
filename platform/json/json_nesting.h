#pragma once

// Outside JSON text (the sales server's answers, records read from text) is
// decoded in one place, here, and refused when arrays and objects nest deeper
// than kMaxJsonNesting. Everything decoded is then copied, compared, hashed
// and written out recursively without a check of its own: this limit keeps
// that recursion far from the end of the stack.

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace tovak {

inline constexpr int kMaxJsonNesting = 128;

class JsonNestingError : public std::length_error {
 public:
  JsonNestingError() : std::length_error("JSON nested deeper than " + std::to_string(kMaxJsonNesting) + " levels") {}
};

// Decodes `text`; raises JsonNestingError for text nested too deeply and the
// decoder's own parse error for text that is not JSON.
inline nlohmann::json decodeJsonWithinNesting(std::string_view text) {
  // A container starts at the depth of the containers around it (0 at the top).
  const auto refuseTooDeep = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    const bool opens =
        event == nlohmann::json::parse_event_t::array_start || event == nlohmann::json::parse_event_t::object_start;
    if (opens && depth >= kMaxJsonNesting) throw JsonNestingError();
    return true;
  };
  return nlohmann::json::parse(text.begin(), text.end(), refuseTooDeep);
}

}  // namespace tovak
