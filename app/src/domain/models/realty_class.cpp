/*
 * Converts between realty class texts and enum values through one shared two-way table. Reading
 * uses its forward map and writing its reverse, so both directions agree.
 */
#include "src/domain/models/realty_class.h"

namespace tovak {

const EnumValues<Class>& classValues() {
  static const EnumValues<Class> values(
      {{QStringLiteral("comfort"), Class::COMFORT}, {QStringLiteral("business"), Class::business}});
  return values;
}

namespace kind {

Class RealtyClass::read(const JsonObjectReader& reader, const char* key) {
  const nlohmann::json* value = reader.find(key);
  // A value that is not a string skips the lookup and ends in the same error as an unknown text.
  if (value && value->is_string()) {
    const auto& map = classValues().map();
    auto found = map.find(QString::fromStdString(value->get_ref<const std::string&>()));
    if (found != map.end()) return found->second;
  }
  // The message tells a missing key from a null value, which shows as "found null".
  throw NullCheckError("unknown realty class for " + placeText(key, reader.location().text()) +
                       (value ? " (found " + renderFound(*value) + ")" : " (key missing)") +
                       ", expected \"comfort\" or \"business\"");
}

nlohmann::ordered_json RealtyClass::write(Class value) { return classValues().reverse().at(value).toStdString(); }

}  // namespace kind
}  // namespace tovak
