/*
 * Supplies a fixed table of house ids, built on the first call and shared by all instances.
 */
#include "src/domain/models/list_house_polygon.h"

namespace tovak {

const std::vector<PositionPolygon>& ListHousePolygon::list() const {
  static const std::vector<PositionPolygon> table{{17},  {146}, {16},  {469}, {470}, {471}, {472},
                                                  {473}, {545}, {547}, {548}, {549}, {786}, {787}};
  return table;
}

}  // namespace tovak
