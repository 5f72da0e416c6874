// The outline tables, the choice of a floor's pair, the pictures' paths and
// places, and the floor's count line.

#include "src/presintation/pages/select_flat/model_poligon.h"
#include "src/presintation/pages/select_flat/poligon_tables.h"
#include "src/presintation/pages/select_flat/poligons_position1.h"

#include "support/samples.h"

#include <gtest/gtest.h>

namespace tovak {
namespace {

// Takes the first flat of the sample as a template and replaces its id and article, for example
// "A-2-234" for number 234. The JSON is copied into a local, so the sample itself stays unchanged.
// The id is passed separately, which lets a test see that the two are not mixed up.
FlatSetPtr flatNumbered(std::int64_t id, std::int64_t number) {
  nlohmann::json flat = test::sample("floor_apartments.json")[0]["flat_set"][0];
  flat["id"] = id;
  flat["article"] = "A-2-" + std::to_string(number);
  return FlatSet::fromJson(flat);
}

// A section and floor, with one apartment looked up in the pair they select. An empty width means
// the width table has no entry for that apartment, which is different from a width of zero.
struct Choice {
  const char* name;
  Sections section;
  std::int64_t floor;
  std::int64_t number;  // an apartment the chosen pair must place
  Poliposion position;
  std::optional<double> width;
};

class TableChoiceTest : public ::testing::TestWithParam<Choice> {};

// The position must be present before it is read, because at() throws for a missing key. A missing
// width is turned into nullopt, so presence and value are checked in one comparison.
TEST_P(TableChoiceTest, FloorsTwoAndSixteenHaveTheirOwnPairAndEveryOtherFloorTheSections) {
  const Choice& row = GetParam();
  const PoligonTables tables = choosePoligonTables(row.section, row.floor);
  ASSERT_TRUE(tables.positions.contains(row.number));
  EXPECT_EQ(tables.positions.at(row.number), row.position);
  EXPECT_EQ(tables.widths.contains(row.number) ? std::optional<double>(tables.widths.at(row.number)) : std::nullopt,
            row.width);
}

// Floors 1 and 20 lie outside the numbered floors 2 to 16, yet they get the section's shared pair
// like floor 7. In that pair apartments 14 and 79 have the same place, being 65 numbers or five
// floors of 13 apart. Apartment 306 has a position but no width.
INSTANTIATE_TEST_SUITE_P(
    Floors, TableChoiceTest,
    ::testing::Values(Choice{"first_floor1", Sections::first, 1, 14, {660, 882}, 410},
                      Choice{"first_floor2", Sections::first, 2, 1, {662, 883}, 410},
                      Choice{"first_floor7", Sections::first, 7, 79, {660, 882}, 410},
                      Choice{"first_floor16", Sections::first, 16, 183, {665, 867}, 450},
                      Choice{"first_floor20", Sections::first, 20, 26, {553, 715}, 162},
                      Choice{"second_floor1", Sections::second, 1, 200, {251, 570}, 281},
                      Choice{"second_floor2", Sections::second, 2, 192, {276, 537}, 271},
                      Choice{"second_floor7", Sections::second, 7, 234, {318, 142}, 382},
                      Choice{"second_floor16_tabled", Sections::second, 16, 307, {630, 720}, 200},
                      Choice{"second_floor16_untabled", Sections::second, 16, 306, {91, 137}, std::nullopt},
                      Choice{"second_floor20", Sections::second, 20, 303, {340, 918}, 215}),
    [](const auto& info) { return std::string(info.param.name); });

// Apartments 1 and 14 have nearly the same place, {662, 883} and {660, 882}, so a table copied
// from the wrong floor would be easy to miss by eye.
TEST(PoligonTablesTest, TheSecondFloorIsNoCopyOfTheOthersAndFloorsTwoAndSixteenHoldOnlyTheirOwn) {
  EXPECT_FALSE(choosePoligonTables(Sections::first, 2).positions.contains(14));
  EXPECT_FALSE(choosePoligonTables(Sections::first, 7).positions.contains(1));
  EXPECT_FALSE(choosePoligonTables(Sections::second, 16).positions.contains(305));
  EXPECT_NE(choosePoligonTables(Sections::first, 2).positions.at(1),
            choosePoligonTables(Sections::first, 3).positions.at(14));
}

// The first section has 13 apartments a floor, so 27 is 14 one floor up. The sizes follow from
// floors 3 to 15: 13 floors of 13 make 169, and 13 floors of 8 make 104 in the second section.
TEST(PoligonTablesTest, ThePlaceRepeatsFromFloorToFloor) {
  const PoligonTables tables = choosePoligonTables(Sections::first, 4);
  EXPECT_EQ(tables.positions.at(27), tables.positions.at(14));
  EXPECT_EQ(tables.widths.at(27), tables.widths.at(14));
  EXPECT_EQ(tables.positions.size(), 169u) << "14 to 182";
  EXPECT_EQ(choosePoligonTables(Sections::second, 9).positions.size(), 104u) << "200 to 303";
}

// Overwrites, erases and clears the returned tables, then asks again. A function handing out a
// shared map would show the changes here, and one caller could then move another's outlines.
TEST(PoligonTablesTest, EveryCallGivesAFreshMap) {
  PositionTable changed = poligonsPos1();
  changed[14] = Poliposion{1, 1};
  changed.erase(15);
  WidthTable widths = poligonsWight2FloorPos1();
  widths.clear();
  EXPECT_EQ(poligonsPos1().at(14), (Poliposion{660, 882}));
  EXPECT_TRUE(poligonsPos1().contains(15));
  EXPECT_EQ(poligonsWight2FloorPos1().size(), 13u);
}

// The numbers listed for a floor and the keys of its table must agree, otherwise an apartment
// would have no outline. The list for floor 16 of the second section skips 305, and floor 1 has no
// apartments. The closing loop covers floors 2 to 16 of both sections, but only for positions,
// since a width may be absent.
TEST(PoligonTablesTest, TheFloorsApartmentsAreNumberedAsTheTablesExpect) {
  EXPECT_EQ(floorApartmentNumbers(Sections::first, 2).front(), 1);
  EXPECT_EQ(floorApartmentNumbers(Sections::first, 15).back(), 182);
  EXPECT_EQ(floorApartmentNumbers(Sections::first, 16), (std::vector<std::int64_t>{183, 184, 185, 186, 187, 188, 189, 190, 191}));
  EXPECT_EQ(floorApartmentNumbers(Sections::second, 2).front(), 192);
  EXPECT_EQ(floorApartmentNumbers(Sections::second, 7).at(2), 234);
  EXPECT_EQ(floorApartmentNumbers(Sections::second, 16), (std::vector<std::int64_t>{304, 306, 307, 308}));
  EXPECT_TRUE(floorApartmentNumbers(Sections::first, 1).empty());
  for (const Sections section : {Sections::first, Sections::second})
    for (int floor = 2; floor <= 16; ++floor)
      for (const std::int64_t number : floorApartmentNumbers(section, floor))
        EXPECT_TRUE(choosePoligonTables(section, floor).positions.contains(number)) << number;
}

// The outline keeps the flat's id, 50234, while place, width and picture name follow the number
// 234. Number 999 is in no table, so no outline is made at all, unlike 306, which gets one without
// a width.
TEST(ModelPoligonTest, AnApartmentGetsItsPlacePictureAndWidthOrNoneWithoutAPlace) {
  const PoligonTables seventh = choosePoligonTables(Sections::second, 7);
  const std::optional<ModelPoligon> apartment = modelPoligon(*flatNumbered(50234, 234), seventh, Sections::second, 7);
  ASSERT_TRUE(apartment);
  EXPECT_EQ(*apartment, (ModelPoligon{true, 50234, {318, 142}, "assets/2/7/k234.png", 382}));

  const std::optional<ModelPoligon> untabled =
      modelPoligon(*flatNumbered(50306, 306), choosePoligonTables(Sections::second, 16), Sections::second, 16);
  ASSERT_TRUE(untabled);
  EXPECT_FALSE(untabled->width) << "drawn at its picture's own width";

  EXPECT_FALSE(modelPoligon(*flatNumbered(50999, 999), seventh, Sections::second, 7));
}

// The plan's name ends in the Cyrillic letter U+044D, written as an escape because it is easily
// mistaken for another character. Apartment pictures use k and the number instead.
TEST(FloorPlanPathsTest, TheFolderDigitFollowsTheSectionAndThePlanEndsInE) {
  EXPECT_EQ(floorPlanPath(Sections::first, 7), QString::fromUtf8("assets/1/7\u044D.png"));
  EXPECT_EQ(floorPlanPath(Sections::second, 16), QString::fromUtf8("assets/2/16\u044D.png"));
  EXPECT_EQ(apartmentPicturePath(Sections::second, 5, 218), "assets/2/5/k218.png");
}

// Only the whole number is looked at: 21 and 22 take the same word as 5, not those of 1 and 3.
// Zero and negative counts get no word, but the space after the number stays.
TEST(FlatCountLineTest, TheWordFollowsTheCountAloneWithoutALastDigitRule) {
  const std::pair<std::int64_t, const char*> lines[] = {
      {0, "0 "}, {1, "1 квартира"}, {3, "3 квартиры"}, {4, "4 квартиры"}, {5, "5 квартир"},
      {11, "11 квартир"}, {21, "21 квартир"}, {22, "22 квартир"}, {-2, "-2 "}};
  for (const auto& [count, line] : lines) EXPECT_EQ(flatCountLine(count), QString::fromUtf8(line)) << count;
}

}  // namespace
}  // namespace tovak
