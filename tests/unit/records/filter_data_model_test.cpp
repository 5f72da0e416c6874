/*
 * Checks how the answer behind the filter dialog is parsed and written back. Well-formed input is
 * read from a sample with 18 facets, whose places in the list matter because they are looked up by
 * index. Malformed input comes from a table of short texts, each of which must raise a RecordError
 * that names the spot. Writing is compared as exact JSON text.
 */
#include "src/domain/models/filter_data_model.h"

#include "support/samples.h"

#include <gtest/gtest.h>

#include <concepts>
#include <type_traits>

namespace tovak {
namespace {

using nlohmann::json;

// Compared by identity: shared as pointers, never copied, no operator==.
static_assert(!std::equality_comparable<Range> && !std::is_copy_constructible_v<Range>);
static_assert(!std::equality_comparable<Facets> && !std::is_copy_constructible_v<Facets>);
static_assert(!std::equality_comparable<FilterDataModel> && !std::is_copy_constructible_v<FilterDataModel>);

// Inserting or moving a facet in the sample shifts the indexes used below.
TEST(FilterDataModelTest, ReadsTheFacetsTheFilterDialogTakesByPosition) {
  const FilterDataModelPtr model = filterDataModelFromJson(test::sampleText("facets.json"));
  EXPECT_EQ(model->count, 256);
  // An assertion and not an expectation, because the checks below index up to 17.
  ASSERT_EQ(model->facets.size(), 18u);
  // Choices stay raw JSON values, so the text "631" does not equal the number 631.
  EXPECT_EQ(*model->facets[4]->choices, std::vector<json>{"631"});
  ASSERT_TRUE(model->facets[6]->range);
  EXPECT_EQ(model->facets[6]->range->min, 1.0);
  EXPECT_EQ(model->facets[6]->range->max, 16.0);
  EXPECT_EQ(*model->facets[14]->choices, (std::vector<json>{"0", "1", "2", "3", "4"}));
  EXPECT_EQ(model->facets[17]->range->max, 15200000.0);
  // Null and missing choices both give an empty list behind a pointer that can be dereferenced. A
  // range that is null or missing gives a null pointer instead, so it has to be tested before use.
  EXPECT_TRUE(model->facets[6]->choices->empty()) << "null choices";
  EXPECT_TRUE(model->facets[10]->choices->empty()) << "missing choices";
  EXPECT_FALSE(model->facets[10]->range) << "null range";
  EXPECT_FALSE(model->facets[0]->range) << "missing range";
}

struct MalformedFacets {
  const char* name;
  const char* text;
  const char* error;  // part of the error's text
};

class FilterDataModelAnswerTest : public ::testing::TestWithParam<MalformedFacets> {};

// One bad value anywhere must reject the complete answer; no partial model comes back. An
// exception other than RecordError is not caught here and fails the test.
TEST_P(FilterDataModelAnswerTest, FailsAsAWhole) {
  try {
    filterDataModelFromJson(GetParam().text);
    FAIL() << "parsed";
  } catch (const RecordError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().error), std::string::npos) << error.what();
  }
}

// Each message must lead to the bad value: for a "min" given as text inside the first facet it
// names the key "min", the place facets[0].range and the value found. In the case of facets[1],
// the facet before it is valid, which shows that the index is counted.
INSTANTIATE_TEST_SUITE_P(
    Answers, FilterDataModelAnswerTest,
    ::testing::Values(MalformedFacets{"not_json", "{\"facets\": [", "invalid JSON text"},
                      MalformedFacets{"array_at_the_top", "[]", "for the answer (found [])"},
                      MalformedFacets{"facets_missing", R"({"count": 1})", "for key \"facets\" (key missing)"},
                      MalformedFacets{"count_missing", R"({"facets": []})", "for key \"count\" (key missing)"},
                      MalformedFacets{"facet_not_an_object", R"({"facets": [{"name": "a"}, "b"], "count": 1})",
                                      "for facets[1] (found \"b\")"},
                      MalformedFacets{"name_not_a_text", R"({"facets": [{"name": 4}], "count": 1})",
                                      "for key \"name\" in facets[0] (found 4)"},
                      MalformedFacets{"range_not_an_object",
                                      R"({"facets": [{"name": "a", "range": [1, 2]}], "count": 1})",
                                      "for key \"range\" in facets[0] (found [1,2])"},
                      MalformedFacets{"range_end_a_text",
                                      R"({"facets": [{"name": "a", "range": {"min": "1", "max": 2}}], "count": 1})",
                                      "for key \"min\" in facets[0].range (found \"1\")"}),
    [](const auto& info) { return std::string(info.param.name); });

// The parser sets no minimum length, so a successful parse does not promise that a given position
// exists.
TEST(FilterDataModelTest, AShortFacetListStillParses) {
  EXPECT_EQ(filterDataModelFromJson(R"({"facets": [{"name": "a"}], "count": 0})")->facets.size(), 1u);
}

TEST(FilterDataModelTest, ToJsonWritesTheFacetsAndRealRangeEnds) {
  // The ordered type keeps members in the order they were written, which is what allows the dumps
  // below to be compared as text.
  const nlohmann::ordered_json written = filterDataModelFromJson(test::sampleText("facets.json"))->toJson();
  EXPECT_EQ(written["count"], 256);
  ASSERT_EQ(written["facets"].size(), 18u);
  // Range ends are held as doubles, so they are written with a fraction part: 1.0 and 16.0.
  EXPECT_EQ(written["facets"][6].dump(), R"({"name":"floor","choices":[],"range":{"min":1.0,"max":16.0}})");
  EXPECT_EQ(written["facets"][0].dump(),
            R"({"name":"project","choices":[{"label":"PROJECT","value":"project"}],"range":null})");
}

}  // namespace
}  // namespace tovak
