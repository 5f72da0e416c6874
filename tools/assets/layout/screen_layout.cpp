#include "layout/screen_layout.h"

#include <stdexcept>
#include <string>

namespace tovak::assets {
namespace {

struct TableRow {
  std::int64_t number;
  double top;
  double right;
  double width;  // 0: no width in the table
};

// Picture places inside a floor overlay's area (left, top), pictures 1 to 15.
constexpr QPointF kOverlayPlacesFirst[kFloorOverlayCount] = {
    {5, 555}, {5, 515}, {5, 475}, {5, 440}, {5, 405}, {5, 365}, {5, 330}, {5, 285},
    {5, 245}, {5, 200}, {5, 160}, {5, 115}, {5, 70},  {5, 26},  {50, -5}};
constexpr QPointF kOverlayPlacesSecond[kFloorOverlayCount] = {
    {10, 563}, {10, 530}, {10, 490}, {10, 450}, {10, 410}, {10, 375}, {10, 340}, {10, 300},
    {10, 260}, {10, 220}, {10, 180}, {10, 140}, {10, 100}, {10, 57},  {50, 0}};
constexpr double kOverlayPictureWidth = 600;
constexpr double kTopOverlayPictureWidth = 485;

// The outline tables. Other floors repeat one row per place.
constexpr TableRow kFirstFloor2[] = {
    {1, 662, 883, 410},   {2, 672, 1030, 315}, {3, 519, 1128, 220}, {4, 277, 1128, 220}, {5, 87, 1040, 170},
    {6, 87, 880, 208},    {7, 353, 715, 200},  {8, 323, 470, 245},  {9, 323, 141, 325},  {10, 515, 141, 250},
    {11, 554, 390, 98},   {12, 554, 468, 250}, {13, 554, 717, 162}};
constexpr TableRow kFirstOtherPlaces[] = {
    {1, 660, 882, 410},  {2, 670, 1025, 315}, {3, 515, 1125, 220}, {4, 275, 1125, 220}, {5, 85, 1035, 170},
    {6, 85, 875, 208},   {7, 350, 715, 200},  {8, 322, 470, 245},  {9, 324, 143, 325},  {10, 510, 140, 250},
    {11, 553, 387, 98},  {12, 553, 470, 250}, {13, 553, 715, 162}};
constexpr TableRow kFirstFloor16[] = {
    {183, 665, 867, 450}, {184, 520, 1105, 219}, {185, 93, 854, 470},  {186, 360, 703, 195}, {187, 329, 458, 246},
    {188, 320, 140, 320}, {189, 559, 382, 95},   {190, 559, 458, 245}, {191, 559, 704, 160}};
constexpr TableRow kSecondFloor2[] = {
    {192, 276, 537, 271}, {193, 101, 293, 415}, {194, 350, 130, 370}, {195, 557, 374, 350},
    {196, 657, 688, 200}, {197, 657, 882, 430}, {198, 199, 1075, 235}, {199, 374, 868, 203}};
constexpr TableRow kSecondOtherPlaces[] = {
    {1, 251, 570, 281}, {2, 95, 308, 400},  {3, 318, 142, 382}, {4, 530, 393, 378},
    {5, 641, 728, 205}, {6, 641, 939, 450}, {7, 148, 1135, 255}, {8, 340, 918, 215}};
constexpr TableRow kSecondFloor16[] = {
    {304, 250, 563, 0}, {306, 91, 137, 0}, {307, 630, 720, 200}, {308, 626, 716, 0}};

constexpr int kFirstPlaces = 13;
constexpr int kSecondPlaces = 8;
constexpr std::int64_t kFirstOtherBase = 14;    // place 1 of the first section's third floor
constexpr std::int64_t kSecondFloor2Base = 192;  // place 1 of the second section's second floor
constexpr std::int64_t kSecondOtherBase = 200;  // place 1 of the second section's third floor

[[noreturn]] void noEntry(Section section, int floor, std::int64_t number) {
  throw std::out_of_range("no outline for apartment " + std::to_string(number) + " on floor " + std::to_string(floor) +
                          " of section " + std::to_string(sectionDigit(section)));
}

template <std::size_t N>
const TableRow* findRow(const TableRow (&rows)[N], std::int64_t number) {
  for (const TableRow& row : rows)
    if (row.number == number) return &row;
  return nullptr;
}

// The table row of an apartment, its number included.
TableRow tableRow(Section section, int floor, std::int64_t number) {
  const TableRow* row = nullptr;
  TableRow placed{};
  if (section == Section::first) {
    if (floor == 16) {
      row = findRow(kFirstFloor16, number);
    } else if (floor == 2) {
      row = findRow(kFirstFloor2, number);
    } else if (number >= kFirstOtherBase && number <= 182) {
      placed = kFirstOtherPlaces[(number - kFirstOtherBase) % kFirstPlaces];
      row = &placed;
    }
  } else {
    if (floor == 16) {
      row = findRow(kSecondFloor16, number);
    } else if (floor == 2) {
      row = findRow(kSecondFloor2, number);
    } else if (number >= kSecondOtherBase && number <= 303) {
      placed = kSecondOtherPlaces[(number - kSecondOtherBase) % kSecondPlaces];
      row = &placed;
    }
  }
  if (!row) noEntry(section, floor, number);
  TableRow result = *row;
  result.number = number;
  return result;
}

}  // namespace

int sectionDigit(Section section) { return static_cast<int>(section); }

WidthPlace sectionShadingPlace(Section section) {
  if (section == Section::first) return {{kCanvasWidth - 475 - 386.5, 295}, 386.5};
  return {{510, 312}, 553};
}

QRectF floorOverlayArea(Section section) {
  if (section == Section::first) return {kCanvasWidth - 485 - 450, 313, 450, 1000};
  return {525, 313, 540, 1000};
}

WidthPlace floorOverlayPlace(Section section, int overlay) {
  if (overlay < 1 || overlay > kFloorOverlayCount) throw std::out_of_range("no floor overlay " + std::to_string(overlay));
  const QPointF inside = (section == Section::first ? kOverlayPlacesFirst : kOverlayPlacesSecond)[overlay - 1];
  const double width = overlay == kFloorOverlayCount ? kTopOverlayPictureWidth : kOverlayPictureWidth;
  return {floorOverlayArea(section).topLeft() + inside, width};
}

QRectF planArea() { return {0, 0, kCanvasWidth - 60, kCanvasHeight - 60}; }

QRectF floorPlanRect(double aspect) {
  const QRectF area = planArea();
  const double width = kPlanHeight * aspect;
  const double right = area.right() - kPlanRightInset;
  const double bottom = area.bottom() - kPlanBottomInset;
  return {right - width, bottom - kPlanHeight, width, kPlanHeight};
}

QRectF outlineRect(const OutlinePlace& place, double width, double aspect) {
  const QRectF area = planArea();
  const double right = area.right() - place.right;
  return {right - width, area.top() + place.top, width, width / aspect};
}

std::vector<std::int64_t> apartmentNumbers(Section section, int floor) {
  if (floor < kLowestPlannedFloor || floor > kTopFloor) return {};
  std::vector<std::int64_t> numbers;
  if (section == Section::first) {
    if (floor == 16) {
      for (const TableRow& row : kFirstFloor16) numbers.push_back(row.number);
    } else {
      for (int place = 1; place <= kFirstPlaces; ++place) numbers.push_back(kFirstPlaces * (floor - 2) + place);
    }
  } else {
    if (floor == 16) {
      for (const TableRow& row : kSecondFloor16) numbers.push_back(row.number);
    } else {
      for (int place = 1; place <= kSecondPlaces; ++place)
        numbers.push_back(kSecondFloor2Base - 1 + kSecondPlaces * (floor - 2) + place);
    }
  }
  return numbers;
}

OutlinePlace outlinePlace(Section section, int floor, std::int64_t number) {
  const TableRow row = tableRow(section, floor, number);
  OutlinePlace place{number, row.top, row.right, std::nullopt};
  if (row.width > 0) place.width = row.width;
  return place;
}

double outlineWidth(Section section, int floor, std::int64_t number) {
  const OutlinePlace place = outlinePlace(section, floor, number);
  if (place.width) return *place.width;
  if (section == Section::second && floor == 16)
    for (const UntabledWidth& untabled : kUntabledOutlineWidths)
      if (untabled.number == number) return untabled.width;
  noEntry(section, floor, number);
}

}  // namespace tovak::assets
