/*
 * Checks the parsing of one floor with its apartments, the errors and log lines of a failed parse,
 * and the helpers that take an article text apart. InfoApartment::fromJson receives the whole
 * answer and builds the floor from its first element, with FlatSet objects held in flat_set. A
 * failure in that reading is logged with its cause and reaches the caller as a plain error, so the
 * guard tests look at both the exception and the log. The later suites call the class-value table
 * and the article functions directly.
 */
#include "src/domain/models/article.h"
#include "src/domain/models/info_apartment.h"

#include "support/samples.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <concepts>
#include <functional>
#include <map>
#include <type_traits>

namespace tovak {
namespace {

using nlohmann::json;

// Compared by identity: shared as pointers, never copied, no operator==.
static_assert(!std::equality_comparable<InfoApartment> && !std::is_copy_constructible_v<InfoApartment>);
static_assert(!std::equality_comparable<FlatSet> && !std::is_copy_constructible_v<FlatSet>);

class InfoApartmentTest : public ::testing::Test {
 protected:
  json answer = test::sample("floor_apartments.json");
  // Collects what is logged during a test. A good parse must leave it empty, and a guarded failure
  // must leave exactly one line in it.
  test::LogCapture log;
};

TEST_F(InfoApartmentTest, ReadsTheFloorAndItsApartmentsInOrder) {
  const InfoApartmentPtr floor = InfoApartment::fromJson(answer);
  EXPECT_EQ(floor->id, 7307);
  EXPECT_EQ(floor->number, 7);
  EXPECT_EQ(floor->plan_image, std::nullopt);
  EXPECT_EQ(floor->plan_image_450, "https://sales.example.ru/media/floors/7_450.png");
  EXPECT_EQ(floor->building_class, Class::COMFORT);
  EXPECT_DOUBLE_EQ(floor->gp_pin_pos_x, 0.42);
  ASSERT_EQ(floor->flat_set.size(), 3u);
  EXPECT_EQ(floor->flat_set[0]->id, 51000);
  EXPECT_EQ(floor->flat_set[1]->number, 16);
  EXPECT_EQ(floor->flat_set[2]->realty_class, Class::business);
  EXPECT_EQ(floor->flat_set[2]->small_layout, std::nullopt);
  EXPECT_TRUE(log.messages().isEmpty());
}

TEST_F(InfoApartmentTest, OnlyTheFirstElementOfTheAnswerIsRead) {
  // A text would be refused as a floor, so a parse that still succeeds shows that index 1 is not
  // looked at.
  answer.push_back("not a floor");
  EXPECT_EQ(InfoApartment::fromJson(answer)->id, 7307);
}

TEST_F(InfoApartmentTest, AnEmptyAnswerRaisesAnIndexErrorWithoutALogLine) {
  // The empty array is the exception to the guard: its own error type reaches the caller and
  // nothing is logged.
  EXPECT_THROW(InfoApartment::fromJson(json::array()), IndexError);
  EXPECT_TRUE(log.messages().isEmpty());
}

// One way to spoil the sample answer, with the log line it must cause. The change works on the
// fixture's copy, so cases do not affect each other.
struct GuardedFailure {
  const char* name;
  std::function<void(json&)> change;
  const char* logged;  // the whole log line
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it the
// struct would be shown as raw bytes.
void PrintTo(const GuardedFailure& failure, std::ostream* out) { *out << failure.name; }

// InfoApartmentTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base.
class InfoApartmentGuardTest : public InfoApartmentTest, public ::testing::WithParamInterface<GuardedFailure> {};

// Whatever goes wrong inside the floor, the caller gets the plain error and
// the log gets the cause, bare, on one line.
TEST_P(InfoApartmentGuardTest, LogsTheCauseAndRaisesThePlainError) {
  GetParam().change(answer);
  try {
    InfoApartment::fromJson(answer);
    FAIL() << "parsed";
  } catch (const PlainError& error) {
    EXPECT_STREQ(error.what(), "Exception");
  }
  // Comparing the whole list also fails if the cause is logged twice or if another line goes to
  // the same category.
  EXPECT_EQ(log.messages("tovak.records"), QStringList{QString::fromUtf8(GetParam().logged)});
}

// Locations start at the answer's root: [0] is the floor and [0].flat_set[1] its second apartment.
// A value wrong under a key is reported with the key and the object holding it, while a wrong
// array element or a wrong answer has only its place. The article "A-2" splits at the dashes into
// "A" and "2", so there is no third part to read a number from.
INSTANTIATE_TEST_SUITE_P(
    Failures, InfoApartmentGuardTest,
    ::testing::Values(
        GuardedFailure{"wrong_kind", [](json& a) { a[0]["gp_pin_pos_x"] = 3; },
                       "type 'int' is not a subtype of type 'double' for key \"gp_pin_pos_x\" in [0] (found 3)"},
        GuardedFailure{"unknown_class", [](json& a) { a[0]["building_class"] = "Comfort"; },
                       "unknown realty class for key \"building_class\" in [0] (found \"Comfort\"), expected "
                       "\"comfort\" or \"business\""},
        GuardedFailure{"apartment_wrong_kind", [](json& a) { a[0]["flat_set"][1]["discount"] = nullptr; },
                       "type 'Null' is not a subtype of type 'num' for key \"discount\" in [0].flat_set[1] (found "
                       "null)"},
        GuardedFailure{"apartment_not_an_object", [](json& a) { a[0]["flat_set"][2] = 5; },
                       "type 'int' is not a subtype of type 'Map<String, dynamic>' for [0].flat_set[2] (found 5)"},
        GuardedFailure{"article_without_number", [](json& a) { a[0]["flat_set"][0]["article"] = "A-2"; },
                       "article \"A-2\" has 2 parts, no part 3 (key \"article\" in [0].flat_set[0])"},
        GuardedFailure{"article_number_not_decimal", [](json& a) { a[0]["flat_set"][0]["article"] = "A-2-1x"; },
                       "apartment number \"1x\" of article \"A-2-1x\" is not a decimal integer (key \"article\" in "
                       "[0].flat_set[0])"},
        GuardedFailure{"first_element_not_an_object", [](json& a) { a[0] = json::array({1}); },
                       "type 'List<dynamic>' is not a subtype of type 'Map<String, dynamic>' for [0] (found [1])"},
        GuardedFailure{"answer_not_an_array",
                       [](json& a) {
                         // The inner braces form a pair whose first item is a text, so
                         // nlohmann::json builds the object {"id":1} here and not an array.
                         a = {{"id", 1}};
                       },
                       "type 'Map<String, dynamic>' is not a subtype of type 'List<dynamic>' for the answer (found "
                       "{\"id\":1})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InfoApartmentTest, ToJsonWritesClassesAsTextsAndTheDerivedNumber) {
  answer[0]["building_class"] = "business";
  // The integer is accepted for this key but kept as a real, so it is written as 3.0. The check
  // below compares dumps because 3 == 3.0 holds for JSON numbers.
  answer[0]["gp_pin_pos_y"] = 3;
  const nlohmann::ordered_json written = InfoApartment::fromJson(answer)->toJson();
  EXPECT_EQ(written["building_class"], "business");
  EXPECT_EQ(written["gp_pin_pos_y"].dump(), "3.0");
  EXPECT_EQ(written["discount"].dump(), "0.0");
  EXPECT_EQ(written["plan_image"], nullptr);
  ASSERT_EQ(written["flat_set"].size(), 3u);
  EXPECT_EQ(written["flat_set"][0]["number"], 15);
  EXPECT_EQ(written["flat_set"][0]["area"].dump(), "38.0");
  EXPECT_EQ(written["flat_set"][2]["realty_class"], "business");
}

// "B-3-42" splits into "B", "3" and "42", and the last of these becomes the number. The 99 under
// the answer's own key has no effect.
TEST_F(InfoApartmentTest, FlatSetTakesItsNumberFromTheArticleNotFromANumberKey) {
  json flat = answer[0]["flat_set"][0];
  flat["article"] = "B-3-42";
  flat["number"] = 99;
  EXPECT_EQ(FlatSet::fromJson(flat)->number, 42);
}

TEST(ClassValuesTest, MapsBothTextsAndReadsTheReverseAlike) {
  const auto& values = classValues();
  EXPECT_EQ(values.map(), (std::map<QString, Class>{{"comfort", Class::COMFORT}, {"business", Class::business}}));
  // Asking twice shows that the first call changes nothing in what the second returns.
  const std::map<Class, QString> first = values.reverse();
  const std::map<Class, QString> second = values.reverse();
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, (std::map<Class, QString>{{Class::COMFORT, "comfort"}, {Class::business, "business"}}));
}

// The reverse map has room for one text per value, so with "a" and "b" both standing for COMFORT
// only "b" is left.
TEST(EnumValuesTest, ALaterTextForTheSameValueWinsInTheReverse) {
  const EnumValues<Class> values({{"a", Class::COMFORT}, {"b", Class::COMFORT}});
  EXPECT_EQ(values.reverse(), (std::map<Class, QString>{{Class::COMFORT, "b"}}));
}

struct ArticleCase {
  const char* article;
  const char* house;  // nullptr: IndexError
};

class NumberHomeTest : public ::testing::TestWithParam<ArticleCase> {};

TEST_P(NumberHomeTest, IsTheSecondPartAfterTrimming) {
  // A null house marks an article without a second part. Returning here keeps the null pointer out
  // of the comparison below.
  if (!GetParam().house) {
    EXPECT_THROW(getNumberHome(GetParam().article), IndexError);
    return;
  }
  EXPECT_EQ(getNumberHome(GetParam().article), GetParam().house);
}

// "A-" has a second part, which is empty, so it gives "" and no error. "A" and the blank texts
// have one part only and raise IndexError.
INSTANTIATE_TEST_SUITE_P(Articles, NumberHomeTest,
                         ::testing::Values(ArticleCase{"A-2-15", "2"}, ArticleCase{"  A-12-15\n", "12"},
                                           ArticleCase{"A-2", "2"}, ArticleCase{"A-", ""}, ArticleCase{"A", nullptr},
                                           ArticleCase{"", nullptr}, ArticleCase{"   ", nullptr}));

// The negative markers cannot be mistaken for a result, since the valid cases here all expect 15.
struct NumberCase {
  const char* article;
  std::int64_t number;  // -1: IndexError, -2: JsonFormatError
};

class ApartmentNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ApartmentNumberTest, IsTheThirdPartAsADecimalInteger) {
  const NumberCase& given = GetParam();
  if (given.number == -1) {
    EXPECT_THROW(apartmentNumber(given.article, "article"), IndexError);
  } else if (given.number == -2) {
    EXPECT_THROW(apartmentNumber(given.article, "article"), JsonFormatError);
  } else {
    EXPECT_EQ(apartmentNumber(given.article, "article"), given.number);
  }
}

// "015" is read as decimal 15, not as octal, and a fourth part such as "b" is ignored. "A-2-" has
// an empty third part and so fails on format, while "A-2" has none and fails on the index. The
// twenty-digit number does not fit in 64 bits, which counts as a format error too.
INSTANTIATE_TEST_SUITE_P(Articles, ApartmentNumberTest,
                         ::testing::Values(NumberCase{"A-2-15", 15}, NumberCase{"A-2-015", 15},
                                           NumberCase{"A-2-15-b", 15}, NumberCase{"A-2-", -2}, NumberCase{"A-2-x", -2},
                                           NumberCase{"A-2-1.5", -2}, NumberCase{"A-2-0x1F", -2},
                                           NumberCase{"A-2-99999999999999999999", -2}, NumberCase{"A-2", -1},
                                           NumberCase{"", -1}));

}  // namespace
}  // namespace tovak
