/*
 * Holds the fixed label tables, each built on first use and returned by reference, and orders a
 * by-value apartment list by price.
 */
#include "filter_labels.h"

#include <algorithm>

namespace tovak {

const std::map<QString, QString>& mapViewRoom() {
  static const std::map<QString, QString> table = {
      {QStringLiteral("0"), QStringLiteral("Студия")},   {QStringLiteral("1"), QStringLiteral("1 комн.")},
      {QStringLiteral("2"), QStringLiteral("2 комн.")},  {QStringLiteral("3"), QStringLiteral("3 комн.")},
      {QStringLiteral("4"), QStringLiteral("4 комн.+")},
  };
  return table;
}

// Iterating yields key 0, then 1, so a label's position in a list built that way equals its key.
const std::map<int, QString>& mapViewSort() {
  static const std::map<int, QString> table = {
      {0, QStringLiteral("По возрастанию цены")},
      {1, QStringLiteral("По убыванию цены")},
  };
  return table;
}

QString roomToggleLabel(const QString& choice) {
  const auto found = mapViewRoom().find(choice);
  if (found != mapViewRoom().end()) return found->second;
  if (choice == QLatin1String("euro")) return QStringLiteral("Евро");
  return choice;
}

std::vector<FlatNewInfo> sortedByPrice(std::vector<FlatNewInfo> flats, int sortOrder) {
  // A key other than 1 sorts ascending.
  const bool descending = sortOrder == 1;
  // Both comparisons are strict, so equal prices tie in either direction and the stable sort keeps
  // their order.
  std::stable_sort(flats.begin(), flats.end(), [descending](const FlatNewInfo& a, const FlatNewInfo& b) {
    return descending ? a.actual_price > b.actual_price : a.actual_price < b.actual_price;
  });
  return flats;
}

}  // namespace tovak
