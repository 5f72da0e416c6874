/*
 * Works out the spaces of a floor plan from the places where the screen lays the apartment
 * outlines. One function per section and kind of floor reads those outlines as whole-pixel boxes,
 * settles where neighbours part, and hands rectangles or unions of them to a Builder. The
 * corridors, cores, shafts and terraces are derived mostly from the same edges, so a moved outline
 * moves them too. Builder::finish() then checks each apartment and throws if the outlines no
 * longer fit the plan. The two region helpers at the end serve to give walls their thickness.
 */
#include "pictures/floor_layout.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace tovak::assets {
namespace {

// Where the apartment blocks end towards the plan's bottom edge.
constexpr int kWingBottom = 890;
constexpr int kLowerRowBottom = 760;
constexpr int kSecondSectionBottom = 860;
constexpr int kCornerArmBottom = 700;
constexpr int kCorridorWidth = 50;

// An outline's rectangle on the canvas, as whole pixels: left, right and top edge.
struct Box {
  int left;
  int right;
  int top;
};

// Rounds each edge by itself, not the width, so two outlines that share an edge get the same whole
// pixel: 412.6 becomes 413 for both. The bottom is left out, because the space decides it later in
// Builder::apartment().
Box box(Section section, int floor, std::int64_t number) {
  const OutlinePlace place = outlinePlace(section, floor, number);
  const QRectF rect = outlineRect(place, outlineWidth(section, floor, number), 1);
  return {static_cast<int>(std::lround(rect.left())), static_cast<int>(std::lround(rect.right())),
          static_cast<int>(std::lround(rect.top()))};
}

// [left, right) x [top, bottom)
QRect span(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }

// Where two neighbours in a row part: where their outlines overlap, in the
// middle of the overlap; otherwise each keeps its own edge.
std::pair<int, int> parting(const Box& leftOne, const Box& rightOne) {
  // Outlines ending at 505 and starting at 500 part at 502 for both; ending at 495 and starting at
  // 500, they keep a gap of five pixels.
  if (leftOne.right > rightOne.left) {
    const int middle = (leftOne.right + rightOne.left) / 2;
    return {middle, middle};
  }
  return {leftOne.right, rightOne.left};
}

QRegion unite(std::initializer_list<QRect> rects) {
  QRegion region;
  for (const QRect& rect : rects) region += rect;
  return region;
}

// Collects one floor's spaces; nothing is checked until finish(), which also moves the layout out
// and so must be the last call.
class Builder {
 public:
  Builder(Section section, int floor) : layout_{section, floor, {}, {}, {}, {}, {}} {}

  void apartment(std::int64_t number, QRegion region) {
    const Box outline = box(layout_.section, layout_.floor, number);
    const QRect bounds = region.boundingRect();
    // The picture takes its left, top and right from the outline but its bottom from the space, so
    // the later check cannot fail at the bottom. QRect::bottom() is the last row inside, hence the
    // + 1 for the half-open span().
    const QRect picture = span(outline.left, outline.top, outline.right, bounds.bottom() + 1);
    layout_.apartments.push_back({number, std::move(region), picture});
  }
  void corridor(const QRegion& region) { layout_.corridors += region; }
  void core(const QRect& rect) { layout_.cores.push_back(rect); }
  void shaft(const QRect& rect) { layout_.shafts.push_back(rect); }
  void terrace(const QRect& rect) { layout_.terraces.push_back(rect); }

  FloorLayout finish() {
    QRegion taken = layout_.corridors;
    for (const QRect& rect : layout_.cores) taken += rect;
    for (const QRect& rect : layout_.shafts) taken += rect;
    for (const QRect& rect : layout_.terraces) taken += rect;
    for (const ApartmentSpace& space : layout_.apartments) {
      if (!space.outline.contains(space.region.boundingRect())) fail(space.number, "leaves its outline");
      if (space.region.intersects(taken)) fail(space.number, "meets another space");
      taken += space.region;
    }
    return std::move(layout_);
  }

 private:
  [[noreturn]] void fail(std::int64_t number, const char* what) const {
    throw std::logic_error("apartment " + std::to_string(number) + " on floor " + std::to_string(layout_.floor) +
                           " of section " + std::to_string(sectionDigit(layout_.section)) + " " + what);
  }

  FloorLayout layout_;
};

// The first section's floors 2 to 15: a wing along the left with five
// apartments around a corridor, joined by the lift core to a wing along the
// right with a central corridor between two rows.
FloorLayout firstSectionWings(int floor) {
  const Section section = Section::first;
  const std::vector<std::int64_t> numbers = apartmentNumbers(section, floor);
  // Positions count from 1 along the floor's list, while the list starts at 0; it must hold at
  // least thirteen numbers.
  auto place = [&](int p) { return box(section, floor, numbers[p - 1]); };
  const Box p1 = place(1), p2 = place(2), p3 = place(3), p4 = place(4), p5 = place(5), p6 = place(6), p7 = place(7),
            p8 = place(8), p9 = place(9), p10 = place(10), p11 = place(11), p12 = place(12), p13 = place(13);
  // One line serves both 5 and 6, so their outlines must touch or overlap: with a gap it would lie
  // left of 6's outline and finish() would throw.
  const int cut56 = parting(p5, p6).first;
  const auto [cut78a, cut78b] = parting(p7, p8);
  const auto [cut89a, cut89b] = parting(p8, p9);
  const auto [cut1110a, cut1110b] = parting(p11, p10);
  const auto [cut1211a, cut1211b] = parting(p12, p11);
  const auto [cut1312a, cut1312b] = parting(p13, p12);
  const int upperRowBottom = p10.top - 5;
  const int corridorLeft = p4.right;
  // The bottom apartments 1 and 2 meet below the middle of the corridor: corridor walls at 400 and
  // 460 put their shared wall at 430.
  const int cut12 = (corridorLeft + cut56) / 2;

  Builder plan(section, floor);
  plan.apartment(numbers[0], span(cut12, p1.top, p1.right, kWingBottom));
  plan.apartment(numbers[1], span(p2.left, p2.top, cut12, kWingBottom));
  plan.apartment(numbers[2], span(p3.left, p3.top, p3.right, p2.top));
  plan.apartment(numbers[3], span(p4.left, p4.top, p4.right, p3.top));
  plan.apartment(numbers[4], span(p5.left, p5.top, cut56, p4.top - 5));
  plan.apartment(numbers[5], span(cut56, p6.top, p6.right, p7.top - 4));
  plan.apartment(numbers[6], span(p7.left, p7.top, cut78a, upperRowBottom));
  plan.apartment(numbers[7], span(cut78b, p8.top, cut89a, upperRowBottom));
  plan.apartment(numbers[8], span(cut89b, p9.top, p9.right, upperRowBottom));
  // Apartment 10 begins where the corridor ends and reaches up to five pixels below the upper row,
  // closing the corridor's right end.
  plan.apartment(numbers[9], span(cut1110b, p10.top, p10.right, kLowerRowBottom));
  plan.apartment(numbers[10], span(cut1211b, p11.top, cut1110a, kLowerRowBottom));
  plan.apartment(numbers[11], span(cut1312b, p12.top, cut1211a, kLowerRowBottom));
  plan.apartment(numbers[12], span(p13.left, p13.top, cut1312a, kLowerRowBottom));
  // The corridors, and the lift hall between them and the bottom apartments.
  plan.corridor(unite({span(corridorLeft, p4.top - 5, cut56, p1.top), span(cut56, upperRowBottom, cut1110b, p13.top),
                       span(cut56, p13.top, p13.left, p1.top)}));
  plan.core(span(cut56, p7.top - 4, p7.left, upperRowBottom));
  return plan.finish();
}

// The first section's sixteenth floor: nine larger apartments in the same
// two wings; the corner ones take in the places of two or three below.
FloorLayout firstSectionTop() {
  const Section section = Section::first;
  const int floor = kTopFloor;
  auto apartment = [&](std::int64_t number) { return box(section, floor, number); };
  const Box a183 = apartment(183), a184 = apartment(184), a185 = apartment(185), a186 = apartment(186),
            a187 = apartment(187), a188 = apartment(188), a189 = apartment(189), a190 = apartment(190),
            a191 = apartment(191);
  // The top row ends where it ends on the floors below.
  const std::vector<std::int64_t> below = apartmentNumbers(section, floor - 1);
  const int topRowBottom = box(section, floor - 1, below[3]).top - 4;
  const int corridorLeft = a184.right;
  const int corridorRight = corridorLeft + kCorridorWidth + 10;
  const int upperRowBottom = a191.top - kCorridorWidth;
  const auto [cut186a, cut186b] = parting(a186, a187);
  const auto [cut187a, cut187b] = parting(a187, a188);
  const auto [cut191a, cut191b] = parting(a191, a190);
  const auto [cut190a, cut190b] = parting(a190, a189);

  Builder plan(section, floor);
  plan.apartment(183, span(a183.left, a183.top, a183.right, kWingBottom));
  plan.apartment(184, span(a184.left, a184.top, a184.right, a183.top - 4));
  // An L: a bar across the top, then an arm down the left side above 184 that stops at the
  // corridor's left wall.
  plan.apartment(185, unite({span(a185.left, a185.top, a185.right, topRowBottom),
                             span(a185.left, topRowBottom, a184.right, a184.top - 4)}));
  plan.apartment(186, span(a186.left, a186.top, cut186a, upperRowBottom));
  plan.apartment(187, span(cut186b, a187.top, cut187a, upperRowBottom));
  // The arm at the right end runs down past the corridor and 189, both of which stop at 189's
  // right edge.
  plan.apartment(188, unite({span(cut187b, a188.top, a188.right, upperRowBottom),
                             span(a189.right, upperRowBottom, a188.right, kLowerRowBottom)}));
  plan.apartment(189, span(cut190b, a189.top, a189.right, kLowerRowBottom));
  plan.apartment(190, span(cut191b, a190.top, cut190a, kLowerRowBottom));
  plan.apartment(191, span(a191.left, a191.top, cut191a, kLowerRowBottom));
  plan.corridor(unite({span(corridorLeft, topRowBottom, corridorRight, a183.top),
                       span(corridorRight, upperRowBottom, a189.right, a191.top),
                       span(corridorRight, a191.top, a191.left, a183.top)}));
  // The core is given as two rectangles because its right side goes from 185's right edge to 186's
  // left one. Each is drawn separately, so a wall appears between them.
  plan.core(span(corridorRight, topRowBottom, a185.right, a186.top - 4));
  plan.core(span(corridorRight, a186.top - 4, a186.left, upperRowBottom));
  return plan.finish();
}

// The second section's floors 2 to 15: eight apartments around a corridor
// that runs along the bottom row and turns up to the lift core.
FloorLayout secondSectionWings(int floor) {
  const Section section = Section::second;
  const std::vector<std::int64_t> numbers = apartmentNumbers(section, floor);
  auto place = [&](int p) { return box(section, floor, numbers[p - 1]); };
  const Box p1 = place(1), p2 = place(2), p3 = place(3), p4 = place(4), p5 = place(5), p6 = place(6), p7 = place(7),
            p8 = place(8);
  const int lowerCorridorTop = p6.top - kCorridorWidth - 2;
  const int upperCorridorTop = p4.top - kCorridorWidth;
  const auto [cut78a, cut78b] = parting(p7, p8);
  const auto [cut65a, cut65b] = parting(p6, p5);
  const auto [cut54a, cut54b] = parting(p5, p4);

  Builder plan(section, floor);
  plan.apartment(numbers[0], span(p1.left, p1.top, p1.right, upperCorridorTop));
  // Apartment 2 lies above 1 and comes down its right side as far as 3; the arm starts at 1's own
  // right edge, so they share a wall.
  plan.apartment(numbers[1], unite({span(p2.left, p2.top, p2.right, p1.top - 4),
                                    span(p1.right, p1.top - 4, p2.right, p3.top - 4)}));
  plan.apartment(numbers[2], unite({span(p3.left, p3.top, p3.right, upperCorridorTop),
                                    span(p4.right, upperCorridorTop, p3.right, kCornerArmBottom)}));
  plan.apartment(numbers[3], span(cut54b, p4.top, p4.right, kSecondSectionBottom));
  plan.apartment(numbers[4], span(cut65b, p5.top, cut54a, kSecondSectionBottom));
  plan.apartment(numbers[5], span(p6.left, p6.top, cut65a, kSecondSectionBottom));
  plan.apartment(numbers[6], span(p7.left, p7.top, cut78a, lowerCorridorTop));
  plan.apartment(numbers[7], span(cut78b, p8.top, p8.right, lowerCorridorTop));
  // Three pieces: the run above 5 and 6, an upright from it to the core, and the run below 1 that
  // ends at 4's right edge, where the arm of 3 takes over.
  plan.corridor(unite({span(p7.left, lowerCorridorTop, cut54b, p6.top),
                       span(p8.right, upperCorridorTop, cut54b, lowerCorridorTop),
                       span(p1.left, upperCorridorTop, p4.right, p4.top)}));
  plan.core(span(p8.right, p8.top, p1.left, upperCorridorTop));
  // The shaft fills what is left between 1 and 3, below the arm of 2.
  plan.shaft(span(p1.right, p3.top - 4, p3.left, upperCorridorTop));
  return plan.finish();
}

// The second section's sixteenth floor: four apartments; the west end and
// the middle of the south side are open terraces.
FloorLayout secondSectionTop() {
  const Section section = Section::second;
  const int floor = kTopFloor;
  const std::vector<std::int64_t> below = apartmentNumbers(section, floor - 1);
  auto placeBelow = [&](int p) { return box(section, floor - 1, below[p - 1]); };
  // The top floor takes its core and corridor lines from the floor below, so the stairs and lifts
  // stand in the same place on both.
  const Box q1 = placeBelow(1), q4 = placeBelow(4), q7 = placeBelow(7), q8 = placeBelow(8);
  auto apartment = [&](std::int64_t number) { return box(section, floor, number); };
  const Box a304 = apartment(304), a306 = apartment(306), a307 = apartment(307), a308 = apartment(308);
  const int corridorTop = q4.top - kCorridorWidth;

  Builder plan(section, floor);
  plan.apartment(304, span(a304.left, a304.top, a304.right, corridorTop));
  plan.apartment(306, unite({span(a306.left, a306.top, a306.right, a304.top - 4),
                             span(a304.right, a304.top - 4, a306.right, corridorTop),
                             span(q4.right, corridorTop, a306.right, kCornerArmBottom)}));
  plan.apartment(307, span(a307.left, a307.top, a307.right, kSecondSectionBottom));
  plan.apartment(308, span(a308.left, a308.top, a307.left - 4, kSecondSectionBottom));
  plan.corridor(unite({span(q8.right, corridorTop, a308.right, a308.top), span(q1.left, corridorTop, q4.right, q4.top)}));
  plan.core(span(q8.right, q8.top, q1.left, corridorTop));
  plan.terrace(span(q7.left, q7.top, q8.right - 4, a308.top - 4));
  plan.terrace(span(a308.right + 4, q4.top, q4.right, kSecondSectionBottom));
  return plan.finish();
}

}  // namespace

FloorLayout floorLayout(Section section, int floor) {
  // The range test comes first, since the functions below index their number lists without a
  // check.
  if (floor < kLowestPlannedFloor || floor > kTopFloor) throw std::out_of_range("no plan of floor " + std::to_string(floor));
  if (section == Section::first) return floor == kTopFloor ? firstSectionTop() : firstSectionWings(floor);
  return floor == kTopFloor ? secondSectionTop() : secondSectionWings(floor);
}

// Each rectangle grows by itself and the union closes whatever they then cover: two spaces four
// pixels apart, grown by six, become one piece. Outer corners stay square.
QRegion grown(const QRegion& region, int by) {
  QRegion result;
  for (const QRect& rect : region) result += rect.adjusted(-by, -by, by, by);
  return result;
}

// A pixel stays only when the four points offset from it by that distance along the diagonals are
// all in the region. Shrinking the whole region, unlike shrinking its rectangles one by one,
// leaves no seam inside an L. A space 100 wide shrunk by 4 comes out 92 wide, and one of 8 or less
// vanishes.
QRegion shrunk(const QRegion& region, int by) {
  return region.translated(by, by) & region.translated(-by, by) & region.translated(by, -by) &
         region.translated(-by, -by);
}

}  // namespace tovak::assets
