/*
 * Lists nine apartments by top and right offset, and their widths under the same keys, so each
 * position has its width.
 */
#include "poligons_16floor_position1.h"

namespace tovak {

PositionTable poligons16Pos1() {
  return {{183, {665, 867}}, {184, {520, 1105}}, {185, {93, 854}},  {186, {360, 703}}, {187, {329, 458}},
          {188, {320, 140}}, {189, {559, 382}},  {190, {559, 458}}, {191, {559, 704}}};
}

WidthTable poligonsWight16FloorPos1() {
  return {{183, 450}, {184, 219}, {185, 470}, {186, 195}, {187, 246}, {188, 320}, {189, 95}, {190, 245}, {191, 160}};
}

}  // namespace tovak
