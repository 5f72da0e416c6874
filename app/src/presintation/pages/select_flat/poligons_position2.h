#pragma once

// Second section: the places every floor from 3 to 15 repeats.

#include "poliposion.h"

namespace tovak {

PositionTable poligonsPos2();    // 200 to 303
WidthTable poligonsWightPos2();  // 200 to 303

}  // namespace tovak
