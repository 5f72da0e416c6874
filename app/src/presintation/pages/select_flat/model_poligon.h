#pragma once

// One apartment's picture over the floor plan, built from the apartment's
// record and the floor's pair of outline tables.

#include "poligon_tables.h"
#include "src/domain/models/flat_set.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tovak {

struct ModelPoligon {
  bool visible = true;
  std::int64_t id = 0;  // the apartment opened by a touch
  Poliposion position;
  QString imagePath;
  // The width table's entry; absent where the tables give a place but no
  // width (the second section's sixteenth floor): the picture's own width.
  std::optional<double> width;

  bool operator==(const ModelPoligon&) const = default;
};

// The picture of `flat` on floor `floor` of `section`; none when the position
// table has no place for its number.
std::optional<ModelPoligon> modelPoligon(const FlatSet& flat, const PoligonTables& tables, Sections section,
                                         std::int64_t floor);

// "N квартира" / "квартиры" / "квартир" by the count alone; 0 or less: the
// number and one space.
QString flatCountLine(std::int64_t flatCount);

}  // namespace tovak
