#pragma once

// Where a floor's plan picture lies in the asset bundle: what the main
// screen's section card shows and the floor plan screen draws over.

#include "src/domain/models/sections.h"

#include <QString>

#include <cstdint>

namespace tovak {

// "assets/" + section digit + "/" + floor + "э.png".
QString floorPlanPath(Sections section, std::int64_t floor);

}  // namespace tovak
