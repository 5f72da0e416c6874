#pragma once

// Reading the kinds of JSON values the sales server's answers are made of.
//
//   integer      a number written without fraction or exponent (5, not 5.0)
//   real         a number written with a fraction or exponent (5.0, not 5)
//   number       either of the two, kept as a real
//   text         a string;  boolean: true or false
//   any as text  any value as text: a string as it is, numbers and booleans in
//                their text form, null or a missing key as "null"
//   any          any value, kept as decoded
// A required kind refuses null and a missing key; its "or null" variant keeps
// both as absent. Every refusal is a JsonTypeError naming the key.
//
// The decoder keeps integers and reals apart (nlohmann::json's
// number_integer/number_unsigned versus number_float), which is what the
// integer/real distinction rests on.

#include "src/domain/models/json_errors.h"

#include <QString>

#include <nlohmann/json.hpp>

#include "json/json_nesting.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovak {


// Where a value sits in an answer, for error texts: a chain of keys and array
// indices living on the parser's stack, rendered only when a parse fails.
class JsonLocation {
 public:
  JsonLocation() = default;
  JsonLocation(const JsonLocation& parent, const char* key) : parent_(&parent), key_(key) {}
  JsonLocation(const JsonLocation& parent, std::size_t index) : parent_(&parent), index_(index) {}

  // "[0].flat_set[3]"; empty at the top of the answer.
  std::string text() const;

 private:
  const JsonLocation* parent_ = nullptr;
  const char* key_ = nullptr;
  std::size_t index_ = 0;
};

// Decodes JSON text. Text that is not JSON, or nests deeper than
// kMaxJsonNesting, raises JsonFormatError.
nlohmann::json decodeJsonText(std::string_view text);

// A one-line rendering of a value for error texts, cut short when long.
std::string renderFound(const nlohmann::json& value);

// Raises JsonTypeError: `expected` is the kind wanted, `found` the value met
// (nullptr for a missing key), `key` null for a value not under a key.
[[noreturn]] void refuseValue(const char* expected, const nlohmann::json* found, const char* key,
                              const JsonLocation& location);

// The text form of a value ("any as text").
QString anyAsText(const nlohmann::json& value, const char* key, const JsonLocation& location);
// A copy of a value ("any").
nlohmann::json anyValue(const nlohmann::json& value, const char* key, const JsonLocation& location);
// The value itself as an array (an answer, an element); JsonTypeError otherwise.
const nlohmann::json& arrayValue(const nlohmann::json& value, const JsonLocation& location);
// A text element of an array.
QString textElement(const nlohmann::json& value, const JsonLocation& location);

// Reads the keys of one JSON object. The object and the location must outlive
// the reader.
class JsonObjectReader {
 public:
  // Refuses anything but a JSON object, naming `location`.
  JsonObjectReader(const nlohmann::json& value, const JsonLocation& location);

  const JsonLocation& location() const { return location_; }
  // The value under `key`; nullptr when the key is missing.
  const nlohmann::json* find(const char* key) const;

  std::int64_t integer(const char* key) const;
  std::optional<std::int64_t> integerOrNull(const char* key) const;
  double real(const char* key) const;
  std::optional<double> realOrNull(const char* key) const;
  double number(const char* key) const;
  std::optional<double> numberOrNull(const char* key) const;
  QString text(const char* key) const;
  std::optional<QString> textOrNull(const char* key) const;
  bool boolean(const char* key) const;
  QString anyAsText(const char* key) const;
  nlohmann::json any(const char* key) const;
  // A required array or object; the reference points into the answer.
  const nlohmann::json& array(const char* key) const;
  const nlohmann::json& object(const char* key) const;
  // An array or object, nullptr for null or a missing key.
  const nlohmann::json* arrayOrNull(const char* key) const;
  const nlohmann::json* objectOrNull(const char* key) const;

 private:
  [[noreturn]] void refuse(const char* key, const char* expected) const;

  const nlohmann::json& object_;
  const JsonLocation& location_;
};

}  // namespace tovak
