/*
 * Gives four apartments a place but only one a width.
 */
#include "poligons_16floor_position2.h"

namespace tovak {

PositionTable poligons16Pos2() { return {{304, {250, 563}}, {306, {91, 137}}, {307, {630, 720}}, {308, {626, 716}}}; }

WidthTable poligonsWight16FloorPos2() { return {{307, 200}}; }

}  // namespace tovak
