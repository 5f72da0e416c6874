#pragma once

#include "poliposion.h"

namespace tovak {

// First section, sixteenth floor: 183 to 191.
PositionTable poligons16Pos1();
WidthTable poligonsWight16FloorPos1();

}  // namespace tovak
