/*
 * Gives the second floor's thirteen positions as top and right offsets; their widths are defined
 * in poligons_position1.cpp.
 */
#include "poligons_2floor_position1.h"

namespace tovak {

PositionTable poligons2floorPos1() {
  return {{1, {662, 883}},  {2, {672, 1030}}, {3, {519, 1128}}, {4, {277, 1128}}, {5, {87, 1040}},
          {6, {87, 880}},   {7, {353, 715}},  {8, {323, 470}},  {9, {323, 141}},  {10, {515, 141}},
          {11, {554, 390}}, {12, {554, 468}}, {13, {554, 717}}};
}

}  // namespace tovak
