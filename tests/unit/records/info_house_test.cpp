/*
 * Checks the parsing of the house list and its tie to the outline table in ListHousePolygon.
 * infoHouseFromJson takes the raw answer text, so invalid JSON and wrong values both surface
 * through it, while InfoHouse::fromJson takes one decoded object. A house is accepted only if its
 * id is in the outline table, and that search comes after the keys have been checked.
 */
#include "src/domain/models/info_house.h"
#include "src/domain/models/list_house_polygon.h"

#include "support/samples.h"

#include <QSet>

#include <gtest/gtest.h>

namespace tovak {
namespace {

using nlohmann::json;

TEST(InfoHouseTest, ReadsEveryHouseOfTheAnswerInOrder) {
  const std::vector<InfoHouse> houses = infoHouseFromJson(test::sampleText("houses.json"));
  // Houses compare by id alone, so this pins the ids and their order but says nothing about the
  // other members.
  EXPECT_EQ(houses, (std::vector<InfoHouse>{{469}, {470}}));
  EXPECT_TRUE(infoHouseFromJson("[]").empty());
}

TEST(InfoHouseTest, EveryHouseOfTheOutlineTableIsAcceptedInItsOrder) {
  std::vector<std::int64_t> ids;
  for (const PositionPolygon& entry : ListHousePolygon().list()) ids.push_back(entry.id);
  // The order counts as well as the content: a house added to or moved in the table must be
  // changed here too.
  EXPECT_EQ(ids, (std::vector<std::int64_t>{17, 146, 16, 469, 470, 471, 472, 473, 545, 547, 548, 549, 786, 787}));
  json house = test::sample("houses.json")[0];
  for (std::int64_t id : ids) {
    house["id"] = id;
    EXPECT_EQ(InfoHouse::fromJson(house).id, id);
  }
}

TEST(InfoHouseTest, AnIdOutsideTheOutlineTableFailsAfterEveryKeyIsChecked) {
  json house = test::sample("houses.json")[0];
  house["id"] = 1;
  try {
    InfoHouse::fromJson(house);
    FAIL() << "parsed";
  } catch (const StateError& error) {
    EXPECT_STREQ(error.what(), "No element");
  }
  // The id is still 1, so the object now has two faults. Getting the type error and not StateError
  // shows which check runs first.
  house["count_parking"] = "many";
  EXPECT_THROW(InfoHouse::fromJson(house), JsonTypeError) << "a wrong kind is found before the table is searched";
}

struct MalformedAnswer {
  const char* name;
  const char* text;
  const char* error;  // part of the error's text
};

class InfoHouseAnswerTest : public ::testing::TestWithParam<MalformedAnswer> {};

TEST_P(InfoHouseAnswerTest, FailsAsAWhole) {
  try {
    infoHouseFromJson(GetParam().text);
    // Undecodable text and values of the wrong kind must both be catchable as this one type.
    FAIL() << "parsed";
  } catch (const RecordError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().error), std::string::npos) << error.what();
  }
}

// The metro cases carry only the first four keys of a house. This works because metro_set is read
// before the missing ones, so its fault is the one raised.
INSTANTIATE_TEST_SUITE_P(
    Answers, InfoHouseAnswerTest,
    ::testing::Values(
        MalformedAnswer{"not_json", "[{\"id\": 469,", "invalid JSON text"},
        MalformedAnswer{"empty_text", "", "invalid JSON text"},
        MalformedAnswer{"object_at_the_top", "{\"id\": 469}",
                        "type 'Map<String, dynamic>' is not a subtype of type 'List<dynamic>' for the answer"},
        MalformedAnswer{"element_not_an_object", "[[469]]",
                        "type 'List<dynamic>' is not a subtype of type 'Map<String, dynamic>' for [0] (found [469])"},
        MalformedAnswer{"metro_not_an_object", R"([{"id":469,"title":"t","number":1,"metro_set":["Товарная"]}])",
                        "for [0].metro_set[0] (found \"Товарная\")"},
        MalformedAnswer{"metro_time_a_real",
                        R"([{"id":469,"title":"t","number":1,"metro_set":[{"metro_title":"m","metro_time":7.5}]}])",
                        "for key \"metro_time\" in [0].metro_set[0] (found 7.5)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InfoHouseTest, HousesAreEqualByIdAlone) {
  json a = test::sample("houses.json")[0];
  json b = a;
  b["title"] = "Другой дом";
  EXPECT_EQ(InfoHouse::fromJson(a), InfoHouse::fromJson(b));
  EXPECT_EQ(qHash(InfoHouse::fromJson(a)), qHash(InfoHouse::fromJson(b)));
  b["id"] = 470;
  EXPECT_NE(InfoHouse::fromJson(a), InfoHouse::fromJson(b));
  // The two 469 entries collapse into one, leaving 469 and 17. That needs both the hash and the
  // equality of PositionPolygon to go by id.
  EXPECT_EQ((QSet<PositionPolygon>{{469}, {469}, {17}}).size(), 2);
}

}  // namespace
}  // namespace tovak
