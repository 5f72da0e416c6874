#pragma once

// First section: the places every floor from 3 to 15 repeats, and the widths
// of the second floor's pictures.

#include "poliposion.h"

namespace tovak {

PositionTable poligonsPos1();            // 14 to 182
WidthTable poligonsWightPos1();          // 14 to 182
WidthTable poligonsWight2FloorPos1();    // 1 to 13

}  // namespace tovak
