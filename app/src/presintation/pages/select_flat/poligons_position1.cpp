/*
 * Spreads thirteen places over apartments 14 to 182 and writes the second floor's widths out,
 * under keys 1 to 13.
 */
#include "poligons_position1.h"

namespace tovak {
namespace {

// Place 1 to 13 of every ordinary floor.
constexpr detail::PlacedRow kPlaces[] = {
    {660, 882, 410}, {670, 1025, 315}, {515, 1125, 220}, {275, 1125, 220}, {85, 1035, 170},
    {85, 875, 208},  {350, 715, 200},  {322, 470, 245},  {324, 143, 325},  {510, 140, 250},
    {553, 387, 98},  {553, 470, 250},  {553, 715, 162}};
// Has to be an apartment at place 1, or all rows shift: 27 gives (27 - 14) % 13 = 0, the first row
// again.
constexpr std::int64_t kFirst = 14;
constexpr std::int64_t kLast = 182;

}  // namespace

PositionTable poligonsPos1() { return detail::repeatedPositions(kPlaces, kFirst, kLast); }

WidthTable poligonsWightPos1() { return detail::repeatedWidths(kPlaces, kFirst, kLast); }

WidthTable poligonsWight2FloorPos1() {
  return {{1, 410}, {2, 315}, {3, 220}, {4, 220}, {5, 170}, {6, 208}, {7, 200},
          {8, 245}, {9, 325}, {10, 250}, {11, 98}, {12, 250}, {13, 162}};
}

}  // namespace tovak
