/*
 * Repeats eight places over apartments 200 to 303, which makes thirteen full floors.
 */
#include "poligons_position2.h"

namespace tovak {
namespace {

// Place 1 to 8 of every ordinary floor.
constexpr detail::PlacedRow kPlaces[] = {{251, 570, 281}, {95, 308, 400},  {318, 142, 382},  {530, 393, 378},
                                         {641, 728, 205}, {641, 939, 450}, {148, 1135, 255}, {340, 918, 215}};
// The count starts here: 208 gives (208 - 200) % 8 = 0, the first place one floor up.
constexpr std::int64_t kFirst = 200;
constexpr std::int64_t kLast = 303;

}  // namespace

PositionTable poligonsPos2() { return detail::repeatedPositions(kPlaces, kFirst, kLast); }

WidthTable poligonsWightPos2() { return detail::repeatedWidths(kPlaces, kFirst, kLast); }

}  // namespace tovak
