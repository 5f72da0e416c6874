/*
 * Checks how a JSON array of floors becomes Floorinfo records and how a record is written back.
 * Each test gets its own copy of the sample answer, so it can overwrite entries before parsing.
 * infolistFloorsJson takes the whole array, while Floorinfo::fromJson takes one element of it. The
 * parameterised suite at the end changes one key at a time to show which members take part in
 * equality.
 */
#include "src/domain/models/floorinfo.h"

#include "support/samples.h"

#include <gtest/gtest.h>

#include <functional>

namespace tovak {
namespace {

using nlohmann::json;

class FloorinfoTest : public ::testing::Test {
 protected:
  json answer = test::sample("floors.json");
};

TEST_F(FloorinfoTest, ReadsEveryFloorInOrderUnselected) {
  const std::vector<Floorinfo> floors = infolistFloorsJson(answer);
  ASSERT_EQ(floors.size(), 16u);
  for (std::size_t i = 0; i < floors.size(); ++i) {
    EXPECT_EQ(floors[i].number, static_cast<std::int64_t>(i + 1));
    // The id is kept as text: i = 0 must give "7301" and i = 15 must give "7316".
    EXPECT_EQ(floors[i].id, QString::number(7301 + i));
    EXPECT_FALSE(floors[i].selected);
  }
  EXPECT_EQ(floors[0].flat_count, 4);
  EXPECT_EQ(floors[0].min_price, std::nullopt);
  EXPECT_EQ(floors[1].max_sale_value, 14.5);
  EXPECT_EQ(floors[1].genplan_png, "https://sales.example.ru/media/genplan/floor_2.png");
  EXPECT_EQ(floors[0].building_title, "Секция 1");
}

TEST_F(FloorinfoTest, AWrongValueInAnyFloorFailsTheWholeList) {
  // An integer is refused where a real is wanted, even though 5 would convert without loss. The
  // location [2] is the element's index in the answer.
  answer[2]["max_sale_value"] = 5;
  try {
    infolistFloorsJson(answer);
    FAIL() << "parsed";
  } catch (const JsonTypeError& error) {
    EXPECT_STREQ(error.what(),
                 "type 'int' is not a subtype of type 'double?' for key \"max_sale_value\" in [2] (found 5)");
    EXPECT_EQ(error.key(), "max_sale_value");
    EXPECT_EQ(error.location(), "[2]");
    EXPECT_EQ(error.found(), "5");
  }
}

TEST_F(FloorinfoTest, RefusesAnAnswerThatIsNoArrayOfObjects) {
  EXPECT_THROW(infolistFloorsJson(answer[0]), JsonTypeError);
  // A default-constructed json holds null, so this is the null answer; the line before passes a
  // lone object.
  EXPECT_THROW(infolistFloorsJson(json()), JsonTypeError);
  answer[5] = "floor";
  EXPECT_THROW(infolistFloorsJson(answer), JsonTypeError);
  EXPECT_TRUE(infolistFloorsJson(json::array()).empty());
}

TEST_F(FloorinfoTest, ToJsonReadsBackEqualAndLeavesSelectedOut) {
  for (Floorinfo floor : infolistFloorsJson(answer)) {
    floor.selected = true;
    const nlohmann::ordered_json written = floor.toJson();
    EXPECT_FALSE(written.contains("selected"));
    // The reread floor is unselected while this one is selected. They still match because equality
    // leaves that flag out.
    EXPECT_EQ(Floorinfo::fromJson(json::parse(written.dump())), floor) << written.dump();
  }
}

TEST_F(FloorinfoTest, FloorsThatDifferOnlyInSelectedAreEqualAndHashAlike) {
  Floorinfo a = Floorinfo::fromJson(answer[3]);
  Floorinfo b = Floorinfo::fromJson(answer[3]);
  b.selected = true;
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
}

TEST_F(FloorinfoTest, NumbersInAnyValueCompareByValue) {
  // This key takes a value of any kind and keeps it, so 5 and 5.0 stay different JSON numbers that
  // compare equal. The hash must agree with that, or equal floors would land in different hash
  // buckets.
  answer[3]["genplan_png"] = 5;
  const Floorinfo a = Floorinfo::fromJson(answer[3]);
  answer[3]["genplan_png"] = 5.0;
  const Floorinfo b = Floorinfo::fromJson(answer[3]);
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
}

struct MemberChange {
  const char* key;
  json value;
};

class FloorinfoEqualityTest : public ::testing::TestWithParam<MemberChange> {};

// A case proves something only while its value differs from what the sample's fourth floor holds
// under that key.
TEST_P(FloorinfoEqualityTest, AnyOtherMemberMakesFloorsUnequal) {
  const json floor = test::sample("floors.json")[3];
  json changed = floor;
  changed[GetParam().key] = GetParam().value;
  EXPECT_NE(Floorinfo::fromJson(floor), Floorinfo::fromJson(changed));
}

INSTANTIATE_TEST_SUITE_P(Members, FloorinfoEqualityTest,
                         ::testing::Values(MemberChange{"id", 1}, MemberChange{"number", 5},
                                           MemberChange{"genplan", "g"}, MemberChange{"genplan_png", "p"},
                                           MemberChange{"genplan_width", 1}, MemberChange{"genplan_height", 1},
                                           MemberChange{"azimuth_rotation", 0}, MemberChange{"hover", "h"},
                                           MemberChange{"flat_count", 9}, MemberChange{"min_price", nullptr},
                                           MemberChange{"max_sale_value", nullptr}, MemberChange{"building_title", "t"},
                                           MemberChange{"building_name", "n"}, MemberChange{"building_number", "2"}),
                         [](const auto& info) { return std::string(info.param.key); });

}  // namespace
}  // namespace tovak
