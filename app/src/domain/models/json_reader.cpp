/*
 * Checks decoded JSON values against the kinds a record expects and converts them to C++ and Qt
 * types. Text enters through decodeJsonText. A JsonObjectReader then looks each key up with find,
 * tests its kind, and either converts the value or passes it to refuse. Refusals meet in
 * refuseValue, which joins the wanted kind, the kind met, the path and a short rendering into one
 * JsonTypeError. Readers and locations hold references and pointers only, so the decoded answer
 * and the parent locations must stay alive while they are used.
 */
#include "src/domain/models/json_reader.h"

#include <QByteArray>

#include <limits>
#include <utility>
#include <vector>

namespace tovak {
namespace {

using nlohmann::json;

// The kinds as error texts name them: the value wanted, then the value met.
constexpr const char* kNull = "Null";
constexpr const char* kInt = "int";
// The names ending in `?` are wanted kinds only, passed by the "or null" readers; foundKind never
// returns them.
constexpr const char* kIntOrNull = "int?";
constexpr const char* kDouble = "double";
constexpr const char* kDoubleOrNull = "double?";
constexpr const char* kNum = "num";
constexpr const char* kNumOrNull = "num?";
constexpr const char* kString = "String";
constexpr const char* kStringOrNull = "String?";
constexpr const char* kBool = "bool";
constexpr const char* kList = "List<dynamic>";
constexpr const char* kListOrNull = "List<dynamic>?";
constexpr const char* kMap = "Map<String, dynamic>";
constexpr const char* kMapOrNull = "Map<String, dynamic>?";

// Counted in bytes of UTF-8, not in characters, so a Cyrillic text shows about half as many
// letters.
constexpr std::size_t kFoundBudget = 60;

// An integer that fits the 64 bits every record keeps integers in. The decoder
// gives non-negative integers as unsigned; beyond the signed range they are
// not integers the records can hold.
bool isInteger(const json& value) {
  // Unsigned must be tested first, because is_number_integer is also true for unsigned values and
  // would let the large ones through. 9223372036854775807 passes, 9223372036854775808 does not.
  if (value.is_number_unsigned())
    return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return value.is_number_integer();
}

const char* foundKind(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return kNull;
    case json::value_t::boolean:
      return kBool;
    case json::value_t::number_integer:
      return kInt;
    case json::value_t::number_unsigned:
      // An unsigned value too large for the records gets its own name; otherwise the error would
      // say that an int was wanted and an int was found.
      return isInteger(value) ? kInt : "BigInt";
    case json::value_t::number_float:
      return kDouble;
    case json::value_t::string:
      return kString;
    case json::value_t::array:
      return kList;
    case json::value_t::object:
      return kMap;
    default:
      return "unknown";
  }
}

// Dumps on one line and leaves non-ASCII letters unescaped. Malformed UTF-8 becomes the
// replacement character; with the default handler dump would throw, and building an error text
// would end in a different exception.
std::string dumpScalar(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// The longest prefix of `text` within `budget` bytes that ends between UTF-8
// sequences.
std::size_t utf8PrefixLength(std::string_view text, std::size_t budget) {
  if (text.size() <= budget) return text.size();
  // text[end] is the first byte left out. While it is a continuation byte the cut would split a
  // character, so the end moves back. With a budget of 60 and a quote followed by two-byte
  // letters, byte 60 is the second half of a letter and the result is 59.
  std::size_t end = budget;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

// The ellipsis comes on top of the budget, so a shortened result can be slightly longer than
// `budget` bytes.
std::string cut(std::string text, std::size_t budget) {
  const std::size_t end = utf8PrefixLength(text, budget);
  if (end == text.size()) return text;
  text.resize(end);
  return text + "…";
}

// Renders at most about `budget` bytes; each level of nesting costs at least
// one, which also bounds the recursion.
void render(const json& value, std::string& out, std::size_t budget) {
  // The budget is tested before a piece is added, not while it is added, so `out` can overshoot;
  // renderFound trims it afterwards.
  if (out.size() >= budget) return;
  if (value.is_array() || value.is_object()) {
    const bool isArray = value.is_array();
    out += isArray ? '[' : '{';
    bool first = true;
    // When the budget ends this loop early, `out` already holds at least `budget` bytes. The
    // closing bracket then takes it past the limit, which makes cut add the ellipsis.
    for (auto it = value.begin(); it != value.end() && out.size() < budget; ++it) {
      if (!first) out += ',';
      first = false;
      if (!isArray) {
        // The key is wrapped as a JSON string to get its quotes and escapes. Only objects reach
        // this, since key() throws on an array iterator.
        render(json(it.key()), out, budget);
        out += ':';
      }
      render(*it, out, budget);
    }
    out += isArray ? ']' : '}';
    return;
  }
  if (value.is_string()) {
    // Only the beginning of a long text is shown, so only that is dumped.
    const std::string& text = value.get_ref<const std::string&>();
    out += dumpScalar(json(text.substr(0, utf8PrefixLength(text, budget))));
    return;
  }
  out += dumpScalar(value);
}

// Whether arrays and objects in `text` nest deeper than `limit`: counts
// brackets outside strings, which is the nesting the decoder would build.
}  // namespace

// Builds the path from the top down by recursing to the parent first; the root has no parent and
// adds nothing. For index 0, key flat_set, index 3 the text grows from "[0]" to "[0].flat_set" to
// "[0].flat_set[3]". The dot is left out when a key comes first.
std::string JsonLocation::text() const {
  if (!parent_) return {};
  std::string text = parent_->text();
  if (key_) {
    if (!text.empty()) text += '.';
    text += key_;
  } else {
    text += '[' + std::to_string(index_) + ']';
  }
  return text;
}

// Turns both the nesting error and the decoder's own exceptions into JsonFormatError, so callers
// handle one type for bad text. The trip through QString replaces malformed bytes in the decoder's
// message.
json decodeJsonText(std::string_view text) {
  try {
    return decodeJsonWithinNesting(text);
  } catch (const JsonNestingError& error) {
    throw JsonFormatError(error.what());
  } catch (const json::exception& error) {
    // The decoder quotes the text it stopped at, which need not be UTF-8.
    throw JsonFormatError(QString::fromUtf8(QByteArray("invalid JSON text: ") + error.what()).toStdString());
  }
}

std::string renderFound(const json& value) {
  std::string out;
  render(value, out, kFoundBudget);
  return cut(std::move(out), kFoundBudget);
}

// A missing key and a null value are both reported as kind "Null". They differ in the rendering,
// which is empty for a missing key and "null" for a null value.
void refuseValue(const char* expected, const json* found, const char* key, const JsonLocation& location) {
  throw JsonTypeError(expected, found ? foundKind(*found) : kNull, key ? key : "", location.text(),
                      found ? renderFound(*found) : std::string());
}

// Refuses nothing. Strings come without quotes, so the string "null" and a null value give the
// same text. Unsigned values beyond the signed range, which integer() refuses, keep all their
// digits here. Reals, arrays and objects take the default branch as compact JSON of full length.
QString anyAsText(const json& value, const char* key, const JsonLocation& location) {
  switch (value.type()) {
    case json::value_t::string:
      return QString::fromStdString(value.get_ref<const std::string&>());
    case json::value_t::null:
      return QStringLiteral("null");
    case json::value_t::boolean:
      return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case json::value_t::number_integer:
      return QString::number(value.get<std::int64_t>());
    case json::value_t::number_unsigned:
      return QString::number(value.get<std::uint64_t>());
    default:
      return QString::fromStdString(dumpScalar(value));
  }
}

// Copies the whole subtree, so the result does not depend on the answer's lifetime.
json anyValue(const json& value, const char*, const JsonLocation&) { return value; }

// Returns its own argument by reference, so the caller must keep that value alive. No key is
// passed because `location` already names the value itself.
const json& arrayValue(const json& value, const JsonLocation& location) {
  if (!value.is_array()) refuseValue(kList, &value, nullptr, location);
  return value;
}

QString textElement(const json& value, const JsonLocation& location) {
  if (!value.is_string()) refuseValue(kString, &value, nullptr, location);
  return QString::fromStdString(value.get_ref<const std::string&>());
}

// Throwing here means that a reader exists only for a real object, so the other methods need not
// test for that again.
JsonObjectReader::JsonObjectReader(const json& value, const JsonLocation& location)
    : object_(value), location_(location) {
  if (!value.is_object()) refuseValue(kMap, &value, nullptr, location);
}

// A key holding null gives a pointer to a null value, while a missing key gives nullptr. Readers
// that treat both as absent must test for both.
const json* JsonObjectReader::find(const char* key) const {
  auto found = object_.find(key);
  return found == object_.end() ? nullptr : &*found;
}

// Looks the key up again, so callers pass only its name. It never returns, which is what lets them
// dereference `value` right after their check.
void JsonObjectReader::refuse(const char* key, const char* expected) const {
  refuseValue(expected, find(key), key, location_);
}

std::int64_t JsonObjectReader::integer(const char* key) const {
  const json* value = find(key);
  if (!value || !isInteger(*value)) refuse(key, kInt);
  return value->get<std::int64_t>();
}

// Only null and a missing key count as absent; a value of another kind, such as "5" or 5.0, still
// raises.
std::optional<std::int64_t> JsonObjectReader::integerOrNull(const char* key) const {
  const json* value = find(key);
  if (!value || value->is_null()) return std::nullopt;
  if (!isInteger(*value)) refuse(key, kIntOrNull);
  return value->get<std::int64_t>();
}

double JsonObjectReader::real(const char* key) const {
  const json* value = find(key);
  if (!value || !value->is_number_float()) refuse(key, kDouble);
  return value->get<double>();
}

std::optional<double> JsonObjectReader::realOrNull(const char* key) const {
  const json* value = find(key);
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_number_float()) refuse(key, kDoubleOrNull);
  return value->get<double>();
}

// Integers are converted to double, which is exact only up to 2^53: 9007199254740993 becomes
// 9007199254740992.
double JsonObjectReader::number(const char* key) const {
  const json* value = find(key);
  if (!value || !value->is_number()) refuse(key, kNum);
  return value->get<double>();
}

std::optional<double> JsonObjectReader::numberOrNull(const char* key) const {
  const json* value = find(key);
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_number()) refuse(key, kNumOrNull);
  return value->get<double>();
}

QString JsonObjectReader::text(const char* key) const {
  const json* value = find(key);
  if (!value || !value->is_string()) refuse(key, kString);
  return QString::fromStdString(value->get_ref<const std::string&>());
}

std::optional<QString> JsonObjectReader::textOrNull(const char* key) const {
  const json* value = find(key);
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_string()) refuse(key, kStringOrNull);
  return QString::fromStdString(value->get_ref<const std::string&>());
}

bool JsonObjectReader::boolean(const char* key) const {
  const json* value = find(key);
  if (!value || !value->is_boolean()) refuse(key, kBool);
  return value->get<bool>();
}

QString JsonObjectReader::anyAsText(const char* key) const {
  const json* value = find(key);
  // The namespace must be spelled out, because this member hides the free function of the same
  // name.
  return value ? tovak::anyAsText(*value, key, location_) : QStringLiteral("null");
}

json JsonObjectReader::any(const char* key) const {
  const json* value = find(key);
  // A missing key becomes a null value, so the caller cannot tell the two apart.
  return value ? anyValue(*value, key, location_) : json();
}

const json& JsonObjectReader::array(const char* key) const {
  const json* value = find(key);
  if (!value || !value->is_array()) refuse(key, kList);
  return *value;
}

const json& JsonObjectReader::object(const char* key) const {
  const json* value = find(key);
  if (!value || !value->is_object()) refuse(key, kMap);
  return *value;
}

// An empty array gives a valid pointer, so nullptr means absent and not empty.
const json* JsonObjectReader::arrayOrNull(const char* key) const {
  const json* value = find(key);
  if (!value || value->is_null()) return nullptr;
  if (!value->is_array()) refuse(key, kListOrNull);
  return value;
}

const json* JsonObjectReader::objectOrNull(const char* key) const {
  const json* value = find(key);
  if (!value || value->is_null()) return nullptr;
  if (!value->is_object()) refuse(key, kMapOrNull);
  return value;
}

}  // namespace tovak
