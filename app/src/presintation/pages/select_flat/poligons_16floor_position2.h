#pragma once

#include "poliposion.h"

namespace tovak {

// Second section, sixteenth floor: positions for 304, 306, 307 and 308, a
// width for 307 alone (the others are drawn at their pictures' own width).
PositionTable poligons16Pos2();
WidthTable poligonsWight16FloorPos2();

}  // namespace tovak
