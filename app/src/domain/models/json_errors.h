#pragma once

// The errors raised while turning the sales server's answers into records.
//
// Every parser stops at the first value it cannot take and raises one of the
// types below; no partial record or list is ever returned. Callers catch by
// type:
//
//   RecordError          the base of every parse failure below; catch it to
//                        treat all malformed answers alike.
//     JsonTypeError      a value of the wrong kind (or null, or a missing key)
//                        where a record needs a certain kind. The text names
//                        the key, where it sits, and the value found.
//     JsonFormatError    text that is not JSON, JSON nested too deeply to be
//                        handled safely, or an article whose apartment number
//                        is not a decimal integer.
//     NullCheckError     a text with no entry in a fixed mapping (a realty
//                        class other than "comfort" or "business").
//     StateError         a house id missing from the house-outline table;
//                        the text is "No element".
//     IndexError         a list too short for the element asked for: an empty
//                        floor-apartment answer, an article with too few parts.
//   PlainError           the error without message, text "Exception": what the
//                        floor-apartment parse raises after logging the real
//                        cause. Not a RecordError, as its request raises it too.
//
// what() is UTF-8 and fits on one line, so it can be logged as it stands.

#include <exception>
#include <string>
#include <utility>

namespace tovak {

// Names a value for error texts: `key "max_sale_value" in [2]` for a key of
// a nested object, the location alone ("[0].flat_set[3]") for an element of an
// array, "the answer" for the whole answer.
std::string placeText(const std::string& key, const std::string& location);

class RecordError : public std::exception {
 public:
  const char* what() const noexcept override { return message_.c_str(); }

 protected:
  explicit RecordError(std::string message) : message_(std::move(message)) {}

 private:
  std::string message_;
};

class JsonTypeError : public RecordError {
 public:
  // `expected` and `foundKind` name the kinds wanted and met ('double',
  // 'int'). `key` is empty for a value under no key (the answer itself, an
  // array element); `location` is the place of the object holding the key,
  // or of the value itself when there is no key ("[0].flat_set[3]"; empty at
  // the top of the answer). `found` is a short rendering of the value, empty
  // when the key is missing.
  JsonTypeError(const std::string& expected, const std::string& foundKind, std::string key, std::string location,
                std::string found);

  const std::string& key() const { return key_; }
  const std::string& location() const { return location_; }
  const std::string& found() const { return found_; }

 private:
  std::string key_;
  std::string location_;
  std::string found_;
};

class JsonFormatError : public RecordError {
 public:
  explicit JsonFormatError(std::string message) : RecordError(std::move(message)) {}
};

class NullCheckError : public RecordError {
 public:
  explicit NullCheckError(std::string message) : RecordError(std::move(message)) {}
};

class StateError : public RecordError {
 public:
  explicit StateError(std::string message) : RecordError(std::move(message)) {}
};

class IndexError : public RecordError {
 public:
  explicit IndexError(std::string message) : RecordError(std::move(message)) {}
};

class PlainError : public std::exception {
 public:
  const char* what() const noexcept override { return "Exception"; }
};

}  // namespace tovak
