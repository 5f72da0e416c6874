#pragma once

#include "poliposion.h"

namespace tovak {

// Second section, second floor: 192 to 199.
PositionTable poligons2floorPos2();
WidthTable poligonsWight2FloorPos2();

}  // namespace tovak
