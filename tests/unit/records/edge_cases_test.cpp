// The answers that matter most to the screens, one row each: a value written
// one way is accepted, written another way refused.

#include "src/domain/models/filter_data_model.h"
#include "src/domain/models/flat_new_info.h"
#include "src/domain/models/floorinfo.h"
#include "src/domain/models/info_apartment.h"
#include "src/domain/models/info_house.h"
#include "src/domain/models/newflatinfo.h"

#include "support/samples.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tovak {
namespace {

using nlohmann::json;

// One row of the table: change edits a valid sample, read parses it and picks out one member, and
// expected says what must come out. The sample is otherwise left as it is, so a failure can be
// traced to the edited value.
struct EdgeCase {
  const char* name;
  const char* file;
  // Writes the value under test into the sample answer.
  std::function<void(json&)> change;
  // Parses the answer and gives the member under test as JSON text; raises
  // as the parser does.
  std::function<std::string(const json&)> read;
  // The member as JSON text; or, after "!", part of the text of the error
  // the parse must raise.
  std::string expected;
};

// GoogleTest calls this to describe a parameter; without it a failure would show the raw bytes of
// the struct.
void PrintTo(const EdgeCase& edge, std::ostream* out) { *out << edge.name; }

// Joins the ids in order into one text, so a single comparison covers count and order: two houses
// give "469;470;". One house that fails to parse raises for the whole list.
std::string houseIds(const json& answer) {
  std::string ids;
  for (const InfoHouse& house : infoHouseFromJson(answer.dump())) ids += std::to_string(house.id) + ";";
  return ids;
}

// Reads the member back through toJson, so a row checks both how the value was parsed and how it
// is written. All floors are parsed although only the first is looked at, so an error in another
// floor would raise here too.
std::string floorMember(const json& answer, const char* key) {
  return infolistFloorsJson(answer).at(0).toJson().at(key).dump();
}

// Goes through toJson of the whole apartment record. Rows about one flat in flat_set can use it
// too when they expect an error, since a malformed flat fails the record around it.
std::string apartmentMember(const json& answer, const char* key) {
  return InfoApartment::fromJson(answer)->toJson().at(key).dump();
}

// The result is JSON text, not a bare value: a string keeps its quotes, and an absent member reads
// null.
std::string flatMember(const json& answer, const char* key) {
  return FlatNewInfo::fromJson(answer).toJson().at(key).dump();
}

// Members differ in how strict they are about numbers, and the rows pin that down one by one. An
// area of 54 is accepted and written as 54.0, while a sale_value of 54 is refused because only a
// number with a fraction part in the text counts as a double. Null differs as well: for
// studio__min_price it is accepted, for studio__number it raises, and for next it turns into the
// text "null". Loosening one member to match its neighbour breaks a row here.
const EdgeCase kEdgeCases[] = {
    {"house_469_parses", "houses.json",
     [](json& a) {
       // Cut down to a single house, so the expected text holds one id and no other house can
       // cause or hide an error.
       a = json::array({a[0]});
       a[0]["id"] = 469;
     },
     houseIds, "469;"},
    {"house_1_is_not_in_the_outline_table", "houses.json", [](json& a) { a[1]["id"] = 1; }, houseIds, "!No element"},
    {"studio_min_price_null_parses", "houses.json", [](json& a) { a[0]["studio__min_price"] = nullptr; }, houseIds,
     "469;470;"},
    {"studio_number_null_fails", "houses.json", [](json& a) { a[0]["studio__number"] = nullptr; }, houseIds,
     "!key \"studio__number\" in [0] (found null)"},
    {"max_sale_value_5_fails", "floors.json", [](json& a) { a[0]["max_sale_value"] = 5; },
     [](const json& a) { return floorMember(a, "max_sale_value"); },
     "!type 'int' is not a subtype of type 'double?' for key \"max_sale_value\" in [0] (found 5)"},
    {"max_sale_value_5_0_parses", "floors.json", [](json& a) { a[0]["max_sale_value"] = 5.0; },
     [](const json& a) { return floorMember(a, "max_sale_value"); }, "5.0"},
    {"floor_id_73_becomes_text", "floors.json", [](json& a) { a[0]["id"] = 73; },
     [](const json& a) { return floorMember(a, "id"); }, R"("73")"},
    {"floor_without_id_gets_null_text", "floors.json", [](json& a) { a[0].erase("id"); },
     [](const json& a) { return floorMember(a, "id"); }, R"("null")"},
    {"genplan_png_missing_is_absent", "floors.json", [](json& a) { a[1].erase("genplan_png"); },
     [](const json& a) { return infolistFloorsJson(a).at(1).toJson().at("genplan_png").dump(); }, "null"},
    {"gp_pin_pos_y_3_kept_as_3_0", "floor_apartments.json", [](json& a) { a[0]["gp_pin_pos_y"] = 3; },
     [](const json& a) { return apartmentMember(a, "gp_pin_pos_y"); }, "3.0"},
    {"gp_pin_pos_x_3_fails", "floor_apartments.json", [](json& a) { a[0]["gp_pin_pos_x"] = 3; },
     [](const json& a) { return apartmentMember(a, "gp_pin_pos_x"); }, "!Exception"},
    {"building_class_Comfort_fails", "floor_apartments.json", [](json& a) { a[0]["building_class"] = "Comfort"; },
     [](const json& a) { return apartmentMember(a, "building_class"); }, "!Exception"},
    {"floor_discount_null_kept_as_0_0", "floor_apartments.json", [](json& a) { a[0]["discount"] = nullptr; },
     [](const json& a) { return apartmentMember(a, "discount"); }, "0.0"},
    {"apartment_discount_null_fails", "floor_apartments.json",
     [](json& a) { a[0]["flat_set"][1]["discount"] = nullptr; },
     [](const json& a) { return apartmentMember(a, "discount"); }, "!Exception"},
    {"article_A_2_15_gives_number_15", "floor_apartments.json",
     [](json& a) { a[0]["flat_set"][0]["article"] = "A-2-15"; },
     [](const json& a) { return std::to_string(InfoApartment::fromJson(a)->flat_set.at(0)->number); }, "15"},
    {"article_of_two_parts_fails", "floor_apartments.json", [](json& a) { a[0]["flat_set"][0]["article"] = "A-2"; },
     [](const json& a) { return std::to_string(InfoApartment::fromJson(a)->flat_set.at(0)->number); }, "!Exception"},
    {"area_54_kept_as_54_0", "flat.json", [](json& a) { a["area"] = 54; },
     [](const json& a) { return flatMember(a, "area"); }, "54.0"},
    {"area_null_fails", "flat.json", [](json& a) { a["area"] = nullptr; },
     [](const json& a) { return flatMember(a, "area"); },
     "!type 'Null' is not a subtype of type 'num' for key \"area\" (found null)"},
    {"sale_value_54_fails", "flat.json", [](json& a) { a["sale_value"] = 54; },
     [](const json& a) { return flatMember(a, "sale_value"); },
     "!type 'int' is not a subtype of type 'double' for key \"sale_value\" (found 54)"},
    {"rshb_missing_is_absent", "flat.json", [](json& a) { a.erase("rshb"); },
     [](const json& a) { return flatMember(a, "rshb"); }, "null"},
    {"window_view_null_is_absent", "flat.json", [](json& a) { a["window_view"] = nullptr; },
     [](const json& a) { return flatMember(a, "window_view"); }, "null"},
    {"room_type_null_written_as_empty_array", "flat.json", [](json& a) { a["room_type"] = nullptr; },
     [](const json& a) { return flatMember(a, "room_type"); }, "[]"},
    {"ppoi_with_a_number_fails", "flat.json",
     [](json& a) {
       // The first entry is valid and the second is not, so the error has to name index 1 and not
       // just the list.
       a["window_view"]["ppoi"] = json::array({"река", 7});
     },
     [](const json& a) { return flatMember(a, "window_view"); },
     "!type 'int' is not a subtype of type 'String' for window_view.ppoi[1] (found 7)"},
    {"next_null_becomes_null_text", "result_page.json", [](json& a) { a["next"] = nullptr; },
     [](const json& a) { return Newflatinfo::fromJson(a).toJson().at("next").dump(); }, R"("null")"},
    {"page_without_results_has_an_empty_list", "result_page.json", [](json& a) { a.erase("results"); },
     [](const json& a) { return std::to_string(Newflatinfo::fromJson(a).results->size()); }, "0"},
    {"range_min_3_max_16_5", "facets.json",
     [](json& a) {
       // An integer is accepted for a range end and becomes a real number: 3 is written as 3.0,
       // while 16.5 stays as it is.
       a["facets"][6]["range"] = {{"min", 3}, {"max", 16.5}};
     },
     [](const json& a) { return FilterDataModel::fromJson(a)->facets.at(6)->range->toJson().dump(); },
     R"({"min":3.0,"max":16.5})"},
    {"range_max_null_fails", "facets.json", [](json& a) { a["facets"][6]["range"]["max"] = nullptr; },
     [](const json& a) { return FilterDataModel::fromJson(a)->facets.at(6)->range->toJson().dump(); },
     "!key \"max\" in facets[6].range (found null)"},
    {"facet_without_choices_and_range", "facets.json",
     [](json& a) {
       // Replaces the whole facet, so both choices and range are missing. The first is written as
       // an empty list, the second as null.
       a["facets"][3] = {{"name", "building_group"}};
     },
     [](const json& a) { return FilterDataModel::fromJson(a)->facets.at(3)->toJson().dump(); },
     R"({"name":"building_group","choices":[],"range":null})"},
};

class EdgeCaseTest : public ::testing::TestWithParam<EdgeCase> {};

// Loads the sample, applies the edit, and then takes one of two paths: an expected text that
// begins with "!" means the parse must raise, any other text must equal the result.
TEST_P(EdgeCaseTest, AcceptsOrRefusesAsTheServerWroteIt) {
  const EdgeCase& edge = GetParam();
  // The edit works on this local value, so it does not carry over into the next row.
  json answer = test::sample(edge.file);
  edge.change(answer);
  // The mark cannot be confused with a result, since neither JSON text nor the plain numbers and
  // ids that the readers return begin with "!".
  if (edge.expected.starts_with('!')) {
    try {
      edge.read(answer);
      // Records the failure without throwing, so the handler below does not take it for the
      // expected error.
      ADD_FAILURE() << "parsed, expected the error " << edge.expected;
    } catch (const std::exception& error) {
      // Only the part after the mark is searched for, anywhere in the message: "!No element" is
      // met by any error text that contains "No element". The full message is printed when it does
      // not match.
      EXPECT_NE(std::string(error.what()).find(edge.expected.substr(1)), std::string::npos) << error.what();
    }
    return;
  }
  std::string member;
  // The assertion stops the test if the parse raises, so an empty member is not compared and
  // reported as a second failure.
  ASSERT_NO_THROW(member = edge.read(answer));
  EXPECT_EQ(member, edge.expected);
}

// The row name becomes part of the test name. GoogleTest accepts only letters, digits and
// underscores there and requires each name to be unique, hence spellings such as 5_0 for 5.0.
INSTANTIATE_TEST_SUITE_P(Answers, EdgeCaseTest, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovak
