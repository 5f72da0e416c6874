/*
 * Joins an apartment's record with its floor's tables into one drawable picture, and words the
 * apartment count in Russian.
 */
#include "model_poligon.h"

namespace tovak {

std::optional<ModelPoligon> modelPoligon(const FlatSet& flat, const PoligonTables& tables, Sections section,
                                         std::int64_t floor) {
  // The tables are keyed by the apartment's number, not by its id.
  const auto position = tables.positions.find(flat.number);
  if (position == tables.positions.end()) return std::nullopt;
  ModelPoligon poligon;
  poligon.id = flat.id;
  poligon.position = position->second;
  poligon.imagePath = apartmentPicturePath(section, floor, flat.number);
  // A missing width is no failure: 304 in the second section has only a position and keeps an
  // empty width.
  if (const auto width = tables.widths.find(flat.number); width != tables.widths.end()) poligon.width = width->second;
  return poligon;
}

QString flatCountLine(std::int64_t flatCount) {
  QString word;
  if (flatCount == 1)
    word = QStringLiteral("квартира");
  else if (flatCount >= 2 && flatCount <= 4)
    word = QStringLiteral("квартиры");
  else if (flatCount >= 5)
    word = QStringLiteral("квартир");
  return QString::number(flatCount) + QLatin1Char(' ') + word;
}

}  // namespace tovak
