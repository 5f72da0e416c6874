#include "services/com_port_commands/lamp_numbers.h"

#include "src/domain/models/article.h"

#include <limits>
#include <stdexcept>

namespace tovak::lamps {

int apartmentLamp(const QString& article, const std::string& place) {
  const std::int64_t number = apartmentNumber(article, place);
  // Lamp 999 would switch every lamp; no lamp has a number of 0 or less.
  if (number <= 0 || number == kAllLamps || number > std::numeric_limits<int>::max())
    throw std::range_error("apartment number " + std::to_string(number) + " of article \"" + article.toStdString() +
                           "\" is no apartment lamp (" + place + ")");
  return static_cast<int>(number);
}

}  // namespace tovak::lamps
