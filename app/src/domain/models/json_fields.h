#pragma once

// Field tables: a record lists its members once, in the order of their JSON
// keys, each with the kind of value its key holds. Reading, writing, equality
// and hashing all walk that one table, so the order in which keys are read
// (the first wrong one fails the parse) and written cannot drift apart.
//
//   constexpr auto fields = std::tuple{
//       field<kind::Integer>("id", &Angle::id),
//       field<kind::Integer>("angle", &Angle::angle)};
//   readFields(record, reader, fields);

#include "src/domain/models/json_reader.h"

#include <QHashFunctions>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace tovak {

// --- Hashes of member values, combined by exclusive or in record hashes.

inline std::size_t valueHash(std::int64_t value) noexcept { return ::qHash(static_cast<qint64>(value)); }
// 0.0 and -0.0 are equal, so they must hash alike.
inline std::size_t valueHash(double value) noexcept { return ::qHash(value == 0.0 ? 0.0 : value); }
inline std::size_t valueHash(bool value) noexcept { return ::qHash(value); }
inline std::size_t valueHash(const QString& value) noexcept { return ::qHash(value); }
// Numbers hash by value, as they compare (5 equals 5.0).
std::size_t valueHash(const nlohmann::json& value);
template <typename T>
std::size_t valueHash(const std::optional<T>& value) {
  return value ? valueHash(*value) : 0;
}
// Shared members compare by identity, so they hash by address.
template <typename T>
std::size_t valueHash(const std::shared_ptr<T>& value) noexcept {
  return ::qHash(reinterpret_cast<quintptr>(value.get()));
}
// Sub-records with value equality hash by their own qHash. Plain traits in the
// constraint: asking whether qHash(value) exists would make the compiler try
// the JSON type's implicit conversions to every type Qt can hash.
template <typename T>
  requires std::is_class_v<T> && (!std::is_same_v<T, nlohmann::json>) && (!std::is_same_v<T, QString>)
std::size_t valueHash(const T& value) {
  return qHash(value);
}

// --- Member values written back as JSON.

// Declared first so that they can call each other for nested types.
template <typename T>
nlohmann::ordered_json toJsonValue(const std::optional<T>& value);
template <typename T>
nlohmann::ordered_json toJsonValue(const std::shared_ptr<T>& value);
template <typename T>
nlohmann::ordered_json toJsonValue(const std::vector<T>& values);

inline nlohmann::ordered_json toJsonValue(std::int64_t value) { return value; }
inline nlohmann::ordered_json toJsonValue(double value) { return value; }
inline nlohmann::ordered_json toJsonValue(bool value) { return value; }
inline nlohmann::ordered_json toJsonValue(const QString& value) { return value.toStdString(); }
inline nlohmann::ordered_json toJsonValue(const nlohmann::json& value) { return nlohmann::ordered_json(value); }
template <typename T>
nlohmann::ordered_json toJsonValue(const std::optional<T>& value) {
  return value ? toJsonValue(*value) : nlohmann::ordered_json();
}
template <typename T>
nlohmann::ordered_json toJsonValue(const std::shared_ptr<T>& value) {
  return value ? toJsonValue(*value) : nlohmann::ordered_json();
}
template <typename T>
nlohmann::ordered_json toJsonValue(const std::vector<T>& values) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const T& value : values) array.push_back(toJsonValue(value));
  return array;
}
template <typename T>
auto toJsonValue(const T& record) -> decltype(record.toJson()) {
  return record.toJson();
}

// --- Kinds of values under a key.

namespace kind {

struct Integer {
  using Value = std::int64_t;
  static Value read(const JsonObjectReader& reader, const char* key) { return reader.integer(key); }
};
struct IntegerOrNull {
  using Value = std::optional<std::int64_t>;
  static Value read(const JsonObjectReader& reader, const char* key) { return reader.integerOrNull(key); }
};
struct Real {
  using Value = double;
  static Value read(const JsonObjectReader& reader, const char* key) { return reader.real(key); }
};
struct RealOrNull {
  using Value = std::optional<double>;
  static Value read(const JsonObjectReader& reader, const char* key) { return reader.realOrNull(key); }
};
struct Number {
  using Value = double;
  static Value read(const JsonObjectReader& reader, const char* key) { return reader.number(key); }
};
struct NumberOrNull {
  using Value = std::optional<double>;
  static Value read(const JsonObjectReader& reader, const char* key) { return reader.numberOrNull(key); }
};
struct Text {
  using Value = QString;
  static Value read(const JsonObjectReader& reader, const char* key) { return reader.text(key); }
};
struct TextOrNull {
  using Value = std::optional<QString>;
  static Value read(const JsonObjectReader& reader, const char* key) { return reader.textOrNull(key); }
};
struct Boolean {
  using Value = bool;
  static Value read(const JsonObjectReader& reader, const char* key) { return reader.boolean(key); }
};
struct AnyAsText {
  using Value = QString;
  static Value read(const JsonObjectReader& reader, const char* key) { return reader.anyAsText(key); }
};
struct Any {
  using Value = nlohmann::json;
  static Value read(const JsonObjectReader& reader, const char* key) { return reader.any(key); }
};

// What T::fromJson gives: the record itself, or a shared pointer to it for
// records compared by identity.
template <typename T>
using Parsed = decltype(T::fromJson(std::declval<const nlohmann::json&>(), std::declval<const JsonLocation&>()));

// A required object, parsed by T::fromJson.
template <typename T>
struct Object {
  using Value = Parsed<T>;
  static Value read(const JsonObjectReader& reader, const char* key) {
    return T::fromJson(reader.object(key), JsonLocation(reader.location(), key));
  }
};

// An object, or null or a missing key kept as absent (an empty optional, or a
// null pointer for shared records).
template <typename T>
struct ObjectOrNull {
  using Value = std::conditional_t<std::is_same_v<Parsed<T>, T>, std::optional<T>, Parsed<T>>;
  static Value read(const JsonObjectReader& reader, const char* key) {
    const nlohmann::json* value = reader.objectOrNull(key);
    if (!value) return Value();
    return T::fromJson(*value, JsonLocation(reader.location(), key));
  }
};

// Elements of arrays.
template <typename T>
struct ObjectElement {
  using Value = Parsed<T>;
  static Value read(const nlohmann::json& value, const JsonLocation& location) { return T::fromJson(value, location); }
};
struct TextElement {
  using Value = QString;
  static Value read(const nlohmann::json& value, const JsonLocation& location) { return textElement(value, location); }
};
struct AnyElement {
  using Value = nlohmann::json;
  static Value read(const nlohmann::json& value, const JsonLocation& location) {
    return anyValue(value, nullptr, location);
  }
};

template <typename Element>
std::vector<typename Element::Value> readElements(const nlohmann::json& array, const JsonLocation& location) {
  std::vector<typename Element::Value> values;
  values.reserve(array.size());
  std::size_t index = 0;
  for (const nlohmann::json& element : array) values.push_back(Element::read(element, JsonLocation(location, index++)));
  return values;
}

// A required array.
template <typename Element>
struct Array {
  using Value = std::vector<typename Element::Value>;
  static Value read(const JsonObjectReader& reader, const char* key) {
    return readElements<Element>(reader.array(key), JsonLocation(reader.location(), key));
  }
};

// An array, or null or a missing key giving an empty list. The list is shared
// and compares by identity: every parse makes a list object of its own, empty
// or not.
template <typename Element>
struct SharedArrayOrNull {
  using Value = std::shared_ptr<const std::vector<typename Element::Value>>;
  static Value read(const JsonObjectReader& reader, const char* key) {
    const nlohmann::json* array = reader.arrayOrNull(key);
    if (!array) return std::make_shared<const std::vector<typename Element::Value>>();
    return std::make_shared<const std::vector<typename Element::Value>>(
        readElements<Element>(*array, JsonLocation(reader.location(), key)));
  }
};

}  // namespace kind

// --- Field tables.

template <typename Record, typename Kind>
struct Field {
  using Value = typename Kind::Value;

  const char* key;
  Value Record::*member;

  void read(Record& record, const JsonObjectReader& reader) const { record.*member = Kind::read(reader, key); }
  void write(const Record& record, nlohmann::ordered_json& object) const {
    // A kind may write its value its own way; most write it as it is kept.
    if constexpr (requires { Kind::write(record.*member); })
      object[key] = Kind::write(record.*member);
    else
      object[key] = toJsonValue(record.*member);
  }
  bool equal(const Record& a, const Record& b) const { return a.*member == b.*member; }
  std::size_t hash(const Record& record) const { return valueHash(record.*member); }
};

template <typename Kind, typename Record>
constexpr Field<Record, Kind> field(const char* key, typename Kind::Value Record::*member) {
  return {key, member};
}

// Reads every field in table order; the first wrong value raises.
template <typename Record, typename... Fields>
void readFields(Record& record, const JsonObjectReader& reader, const std::tuple<Fields...>& fields) {
  std::apply([&](const auto&... each) { (each.read(record, reader), ...); }, fields);
}

// A record read from one JSON object.
template <typename Record, typename Fields>
Record readRecord(const nlohmann::json& json, const JsonLocation& location, const Fields& fields) {
  Record record;
  readFields(record, JsonObjectReader(json, location), fields);
  return record;
}

// A record compared by identity, read from one JSON object and shared.
template <typename Record, typename Fields>
std::shared_ptr<const Record> readSharedRecord(const nlohmann::json& json, const JsonLocation& location,
                                               const Fields& fields) {
  auto record = std::make_shared<Record>();
  readFields(*record, JsonObjectReader(json, location), fields);
  return record;
}

template <typename Record, typename... Fields>
nlohmann::ordered_json writeFields(const Record& record, const std::tuple<Fields...>& fields) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  std::apply([&](const auto&... each) { (each.write(record, object), ...); }, fields);
  return object;
}

template <typename Record, typename... Fields>
bool equalFields(const Record& a, const Record& b, const std::tuple<Fields...>& fields) {
  return std::apply([&](const auto&... each) { return (each.equal(a, b) && ...); }, fields);
}

template <typename Record, typename... Fields>
std::size_t hashFields(const Record& record, const std::tuple<Fields...>& fields) {
  return std::apply([&](const auto&... each) { return (each.hash(record) ^ ... ^ std::size_t{0}); }, fields);
}

}  // namespace tovak
