#pragma once

#include "poliposion.h"

namespace tovak {

// First section, second floor: 1 to 13.
PositionTable poligons2floorPos1();

}  // namespace tovak
