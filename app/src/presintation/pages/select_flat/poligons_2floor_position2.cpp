/*
 * Lists places and widths of eight apartments under the same keys; one missing from the widths
 * would lose its set size.
 */
#include "poligons_2floor_position2.h"

namespace tovak {

PositionTable poligons2floorPos2() {
  return {{192, {276, 537}}, {193, {101, 293}}, {194, {350, 130}},  {195, {557, 374}},
          {196, {657, 688}}, {197, {657, 882}}, {198, {199, 1075}}, {199, {374, 868}}};
}

WidthTable poligonsWight2FloorPos2() {
  return {{192, 271}, {193, 415}, {194, 370}, {195, 350}, {196, 200}, {197, 430}, {198, 235}, {199, 203}};
}

}  // namespace tovak
