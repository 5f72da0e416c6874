/*
 * Checks the record of one apartment and the result page that holds a list of them: parsing,
 * refusal of malformed input, writing back to JSON, and equality. Lists inside the records sit
 * behind shared pointers, which shapes most of the equality tests: copies share a list and are
 * equal, separate parses do not and are not. Sub-records that hold no list compare by value.
 */
#include "src/domain/models/flat_new_info.h"
#include "src/domain/models/newflatinfo.h"

#include "support/samples.h"

#include <gtest/gtest.h>

namespace tovak {
namespace {

using nlohmann::json;

class FlatNewInfoTest : public ::testing::Test {
 protected:
  // Loaded again for each test, so a test may edit it freely before parsing.
  json answer = test::sample("flat.json");
};

TEST_F(FlatNewInfoTest, ReadsTheApartmentWithItsSubRecords) {
  const FlatNewInfo flat = FlatNewInfo::fromJson(answer);
  EXPECT_EQ(flat.id, 51015);
  EXPECT_EQ(flat.project_group, (ProjectGroup{91, "Дом на Товаке", "dom-na-tovak"}));
  EXPECT_EQ(flat.section_number, "1");
  EXPECT_EQ(flat.floor, "7");
  // The member holds the word null as text, not an absent value, so a check for emptiness would
  // not catch it.
  EXPECT_EQ(flat.stage_key_transfer_date, "null");
  EXPECT_EQ(flat.realty_class, "comfort");
  EXPECT_DOUBLE_EQ(flat.area, 54.2);
  EXPECT_DOUBLE_EQ(flat.ceiling_height, 3.0);
  EXPECT_EQ(flat.rshb, 6.5);
  // Room types are kept as they came, with the text "2" and the number 2 as different entries.
  // They become alike only when written.
  EXPECT_EQ(*flat.room_type, (std::vector<json>{"2", 2}));
  ASSERT_TRUE(flat.window_view.has_value());
  // The list is dereferenced to compare its contents; comparing the pointers would compare
  // identity.
  EXPECT_EQ(*flat.window_view->ppoi, (std::vector<QString>{"река", "парк"}));
  EXPECT_EQ(*flat.window_view->angles, (std::vector<Angle>{{1, 90}, {2, 180}}));
}

TEST_F(FlatNewInfoTest, RefusesAnAnswerThatIsNoObject) {
  // The object inside the array is valid by itself, so it is the outer type alone that is refused.
  EXPECT_THROW(FlatNewInfo::fromJson(json::array({answer})), JsonTypeError);
  EXPECT_THROW(Newflatinfo::fromJson(json("page")), JsonTypeError);
}

TEST_F(FlatNewInfoTest, ToJsonWritesRoomTypesAsTextsAndAbsentValuesAsNull) {
  // One entry of each kind: 2 becomes "2", "euro" stays, null becomes the text "null" and 1.5
  // becomes "1.5". A null entry is thus written as text, while a null member such as rshb stays a
  // JSON null.
  answer["room_type"] = json::array({2, "euro", nullptr, 1.5});
  answer["rshb"] = nullptr;
  answer["window_view"] = nullptr;
  const nlohmann::ordered_json written = FlatNewInfo::fromJson(answer).toJson();
  EXPECT_EQ(written["room_type"].dump(), R"(["2","euro","null","1.5"])");
  EXPECT_EQ(written["rshb"], nullptr);
  EXPECT_EQ(written["window_view"], nullptr);
  EXPECT_EQ(written["sale_value"].dump(), "2.5");
  EXPECT_EQ(written["ceiling_height"].dump(), "3.0");
  EXPECT_EQ(written["project_group"].dump(), R"({"id":91,"name":"Дом на Товаке","slug":"dom-na-tovak"})");
}

// Lists compare by identity: a record equals itself and its copies, never a
// record parsed separately, even from the same text.
TEST_F(FlatNewInfoTest, EqualityHoldsForCopiesButNotForSeparateParses) {
  const FlatNewInfo flat = FlatNewInfo::fromJson(answer);
  const FlatNewInfo copy = flat;
  EXPECT_EQ(flat, flat);
  EXPECT_EQ(flat, copy);
  // Equal records must have equal hashes, or a QHash or QSet would not find a copy of its key.
  EXPECT_EQ(qHash(flat), qHash(copy));
  EXPECT_NE(flat, FlatNewInfo::fromJson(answer));

  // Null gives each parse a new empty list. One shared empty list would make these two records
  // equal.
  answer["room_type"] = nullptr;
  EXPECT_NE(FlatNewInfo::fromJson(answer), FlatNewInfo::fromJson(answer)) << "empty lists are separate objects too";
}

TEST_F(FlatNewInfoTest, ACopyWithOneMemberChangedIsUnequal) {
  const FlatNewInfo flat = FlatNewInfo::fromJson(answer);
  FlatNewInfo changed = flat;
  changed.area = 54.3;
  EXPECT_NE(flat, changed);
  // Starts again from the original before each change, so exactly one member differs in each
  // comparison and an equality that leaves it out is noticed.
  changed = flat;
  changed.rshb.reset();
  EXPECT_NE(flat, changed);
  changed = flat;
  changed.project_group.slug = "other";
  EXPECT_NE(flat, changed);
  changed = flat;
  changed.hightflat = !flat.hightflat;
  EXPECT_NE(flat, changed);
}

TEST_F(FlatNewInfoTest, SubRecordsWithoutListsAreEqualAcrossParses) {
  const json group = answer["project_group"];
  EXPECT_EQ(ProjectGroup::fromJson(group), ProjectGroup::fromJson(group));
  EXPECT_EQ(qHash(ProjectGroup::fromJson(group)), qHash(ProjectGroup::fromJson(group)));
  const json angle = answer["window_view"]["angles"][0];
  EXPECT_EQ(Angle::fromJson(angle), Angle::fromJson(angle));
  EXPECT_EQ(qHash(Angle::fromJson(angle)), qHash(Angle::fromJson(angle)));
  const json view = answer["window_view"];
  // The same JSON gives unequal views because each parse creates its own lists, while the copy
  // below shares them and is equal.
  EXPECT_NE(WindowView::fromJson(view), WindowView::fromJson(view));
  const WindowView parsed = WindowView::fromJson(view);
  EXPECT_EQ(parsed, WindowView(parsed));
}

class NewflatinfoTest : public ::testing::Test {
 protected:
  json page = test::sample("result_page.json");
};

TEST_F(NewflatinfoTest, ReadsTheResultsInOrder) {
  // Replaces the sample's link so that a real text can be checked; a null link would be read as
  // the text "null".
  page["next"] = "https://sales.example.ru/api/flats?offset=50";
  const Newflatinfo parsed = Newflatinfo::fromJson(page);
  EXPECT_EQ(parsed.count, 2);
  EXPECT_EQ(parsed.next, "https://sales.example.ru/api/flats?offset=50");
  EXPECT_EQ(parsed.previous, nullptr);
  ASSERT_EQ(parsed.results->size(), 2u);
  EXPECT_EQ((*parsed.results)[0].id, 51015);
  EXPECT_EQ((*parsed.results)[1].id, 51016);
  EXPECT_FALSE((*parsed.results)[1].window_view.has_value());
}

TEST_F(NewflatinfoTest, OneMalformedApartmentFailsThePage) {
  // An integer where a double is required. The first apartment stays valid, so the error must come
  // from the second and give its index, results[1].
  page["results"][1]["sale_value"] = 54;
  try {
    Newflatinfo::fromJson(page);
    FAIL() << "parsed";
  } catch (const JsonTypeError& error) {
    EXPECT_EQ(error.key(), "sale_value");
    EXPECT_EQ(error.location(), "results[1]");
  }
  // A null entry is neither skipped nor kept as an empty apartment; it fails the page like any
  // other wrong type.
  page["results"][1] = nullptr;
  EXPECT_THROW(Newflatinfo::fromJson(page), JsonTypeError);
}

TEST_F(NewflatinfoTest, PagesEqualTheirCopiesOnly) {
  const Newflatinfo parsed = Newflatinfo::fromJson(page);
  // The copy shares the results list with the original, which makes the two equal; the separate
  // parse below has its own list.
  EXPECT_EQ(parsed, Newflatinfo(parsed));
  EXPECT_EQ(qHash(parsed), qHash(Newflatinfo(parsed)));
  EXPECT_NE(parsed, Newflatinfo::fromJson(page));
}

TEST_F(NewflatinfoTest, ToJsonWritesTheResultsAsObjects) {
  const nlohmann::ordered_json written = Newflatinfo::fromJson(page).toJson();
  EXPECT_EQ(written["next"], "null");
  ASSERT_EQ(written["results"].size(), 2u);
  EXPECT_EQ(written["results"][1]["id"], 51016);
  EXPECT_EQ(written["results"][1]["window_view"], nullptr);
  // A round trip: the written apartment is dumped, parsed as plain json, read into a record and
  // written again. The written forms are compared and not the records, because two separate parses
  // are never equal. Room types survive this since they are already texts after the first writing.
  EXPECT_EQ(FlatNewInfo::fromJson(json::parse(written["results"][0].dump())).toJson(), written["results"][0]);
}

}  // namespace
}  // namespace tovak
