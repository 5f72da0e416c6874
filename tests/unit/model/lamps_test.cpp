// The model's lamps follow the floor plans' numbering.

#include "lamps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tovak::model {
namespace {

// The section counts from 1, and the floor must be one the section has (2 to 16), because the
// search result is dereferenced as it is.
const FloorLamps& floorOf(int section, int floor) {
  const auto& floors = buildingLamps().at(section - 1).floors;
  return *std::find_if(floors.begin(), floors.end(), [&](const FloorLamps& lamps) { return lamps.floor == floor; });
}

TEST(LampsTest, FloorsTwoToSixteenOfEachSectionHaveTheirFloorLamp) {
  for (int section : {1, 2}) {
    const auto& floors = buildingLamps().at(section - 1).floors;
    // Floors 2 to 16 make 15. The assertion ends the test on any other count, before the loop
    // looks up floors that might not be there.
    ASSERT_EQ(floors.size(), 15u);
    for (int floor = 2; floor <= 16; ++floor) EXPECT_EQ(floorOf(section, floor).lamp, section * 1000 + floor);
  }
}

struct FloorCase {
  int section;
  int floor;
  std::vector<int> apartments;
};

class LampsFloorTest : public ::testing::TestWithParam<FloorCase> {};

TEST_P(LampsFloorTest, ApartmentsOfAFloorAreNumberedAsThePlans) {
  EXPECT_EQ(floorOf(GetParam().section, GetParam().floor).apartments, GetParam().apartments);
}

// Section 1 fits 13 apartments a floor: floor 4 starts at 1 + 2 * 13 = 27 and floor 15 at 1 + 13 *
// 13 = 170. Section 2 goes on from 192 with 8 a floor, so floor 15 starts at 192 + 13 * 8 = 296.
// The top floors are shorter, and 305 is left out of the last one.
INSTANTIATE_TEST_SUITE_P(Floors, LampsFloorTest,
                         ::testing::Values(FloorCase{1, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
                                           FloorCase{1, 4, {27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}},
                                           FloorCase{1, 15, {170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182}},
                                           FloorCase{1, 16, {183, 184, 185, 186, 187, 188, 189, 190, 191}},
                                           FloorCase{2, 2, {192, 193, 194, 195, 196, 197, 198, 199}},
                                           FloorCase{2, 15, {296, 297, 298, 299, 300, 301, 302, 303}},
                                           FloorCase{2, 16, {304, 306, 307, 308}}));

TEST(LampsTest, WalkingOrderHasEveryLampOnceFloorsFirst) {
  const std::vector<int> order = walkingOrder();
  EXPECT_EQ(order.size(), 30u + 191u + 112u + 4u);
  // A set drops duplicates, so equal sizes mean that no lamp comes twice.
  EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), order.size());
  EXPECT_EQ(order.front(), 1002);
  EXPECT_EQ(order.at(29), 2016);
  EXPECT_EQ(order.at(30), 1);
  EXPECT_EQ(order.back(), 308);
  // Only the apartments can be checked this way: the floor lamps before them have higher numbers,
  // so the whole order is not ascending.
  EXPECT_TRUE(std::is_sorted(order.begin() + 30, order.end()));
}

TEST(LampsTest, NumbersOutsideTheBuildingAreNoLamps) {
  // The numbers just beside valid ones, the gap at 305, and 999, which commands use for all lamps
  // at once.
  for (int lamp : {0, 1001, 1017, 2001, 2017, 305, 309, 999}) EXPECT_FALSE(isLamp(lamp)) << lamp;
  for (int lamp : {1, 191, 192, 304, 308, 1002, 2016}) EXPECT_TRUE(isLamp(lamp)) << lamp;
}

}  // namespace
}  // namespace tovak::model
