// Decoding and the error texts, where records cannot show them.

#include "src/domain/models/filter_data_model.h"
#include "src/domain/models/flat_new_info.h"
#include "src/domain/models/floorinfo.h"
#include "src/domain/models/info_house.h"
#include "src/domain/models/json_reader.h"

#include "support/samples.h"

#include <QString>

#include <gtest/gtest.h>

namespace tovak {
namespace {

using nlohmann::json;

// Depth 3 gives "[[[]]]": all opening brackets, then as many closing ones.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Builds the same shape as a value, without going through the decoder and its limit. The innermost
// array is already one level, so the loop starts at 1 and depth 3 wraps it twice.
json nestedValue(std::size_t depth) {
  json value = json::array();
  for (std::size_t i = 1; i < depth; ++i) value = json::array({std::move(value)});
  return value;
}

// The spelling decides the kind: 5.0 and 1e2 are reals although their values are whole. The last
// number is the largest unsigned 64-bit integer, which must not turn into a rounded real.
TEST(DecodeJsonTextTest, KeepsIntegersAndRealsApart) {
  const json decoded = decodeJsonText(R"([5, 5.0, 1e2, -3, 18446744073709551615])");
  EXPECT_TRUE(decoded[0].is_number_integer());
  EXPECT_TRUE(decoded[1].is_number_float());
  EXPECT_TRUE(decoded[2].is_number_float());
  EXPECT_TRUE(decoded[3].is_number_integer());
  EXPECT_TRUE(decoded[4].is_number_unsigned());
}

struct BadText {
  const char* name;
  std::string text;
};

class DecodeJsonTextRefusalTest : public ::testing::TestWithParam<BadText> {};

TEST_P(DecodeJsonTextRefusalTest, RaisesAFormatErrorWithAUtf8Text) {
  try {
    decodeJsonText(GetParam().text);
    FAIL() << "decoded";
  } catch (const JsonFormatError& error) {
    const std::string what = error.what();
    // fromUtf8 replaces invalid bytes with U+FFFD, so the text survives the round trip unchanged
    // only if it was valid UTF-8. This matters for the cases whose input has broken bytes.
    EXPECT_EQ(QString::fromUtf8(what).toStdString(), what) << "valid UTF-8";
    EXPECT_EQ(what.find('\n'), std::string::npos) << "one line";
  }
}

// 1e999 is valid JSON grammar but exceeds the range of a double. The byte D0 opens a two-byte
// letter that never ends, and FF cannot occur in UTF-8. The 100000 open braces must end in the
// same error, not in exhausted stack.
INSTANTIATE_TEST_SUITE_P(Texts, DecodeJsonTextRefusalTest,
                         ::testing::Values(BadText{"empty", ""}, BadText{"truncated", "[{\"id\": 1"},
                                           BadText{"trailing_comma", "[1,]"}, BadText{"single_quotes", "['a']"},
                                           BadText{"number_overflow", "[1e999]"}, BadText{"invalid_utf8", "[\"\xD0\"]"},
                                           BadText{"bare_invalid_byte", "[\xFF]"}, BadText{"two_values", "[] []"},
                                           BadText{"too_deep", nested(kMaxJsonNesting + 1)},
                                           BadText{"too_deep_unclosed", std::string(100000, '{')}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeJsonTextTest, TheDepthLimitCountsBracketsOutsideTextsOnly) {
  EXPECT_NO_THROW(decodeJsonText(nested(kMaxJsonNesting)));
  // Twice the limit in brackets, but inside texts, so they must not count. The second text begins
  // with an escaped quote, which a depth count must not take for the end of the text.
  const std::string brackets(2 * kMaxJsonNesting, '[');
  EXPECT_EQ(decodeJsonText("[\"" + brackets + "\", \"\\\"" + brackets + "\"]")[0], brackets);
}

// The nesting limit is checked once, while decoding: it counts the whole
// answer, so a value deep inside one is refused with its answer, and a value
// within the limit is kept as it is.
TEST(AnswerNestingTest, AValueNestedPastTheLimitInsideAnAnswerIsRefusedAtDecoding) {
  json floors = test::sample("floors.json");
  // The answer's array and the floor's object take two levels.
  floors[1]["genplan_png"] = nestedValue(kMaxJsonNesting - 2);
  const json decoded = decodeJsonText(floors.dump());
  EXPECT_NO_THROW(infolistFloorsJson(decoded));
  // Two outer levels plus kMaxJsonNesting - 1 make kMaxJsonNesting + 1, one too many.
  floors[1]["genplan_png"] = nestedValue(kMaxJsonNesting - 1);
  EXPECT_THROW(decodeJsonText(floors.dump()), JsonFormatError);
}

// The cut falls at 60 bytes: the opening quote and 59 letters, then the ellipsis. A Cyrillic
// letter takes two bytes, so after the quote 29 of them reach byte 59 and the next would straddle
// the cut.
TEST(RenderFoundTest, CutsLongValuesWithoutSplittingALetter) {
  const std::string rendered = renderFound(json(std::string(200, 'x')));
  EXPECT_EQ(rendered, "\"" + std::string(59, 'x') + "…");
  const std::string cyrillic = renderFound(json(QString(100, QChar(0x0416)).toStdString()));
  EXPECT_EQ(QString::fromUtf8(cyrillic).toStdString(), cyrillic);
  EXPECT_TRUE(cyrillic.ends_with("…"));
  EXPECT_EQ(renderFound(nestedValue(100000)).size(), 60 + std::string("…").size());
  // Short values come out whole, with keys in sorted order and the line break still escaped, so
  // the rendering stays on one line.
  EXPECT_EQ(renderFound(json::parse(R"({"b":[1,2.5],"a":"x\ny"})")), R"({"a":"x\ny","b":[1,2.5]})");
}

TEST(JsonTypeErrorTest, NamesAnIntegerBeyondSixtyFourBitsAsSuch) {
  json floor = test::sample("floors.json")[0];
  // This is 2^64 - 1, beyond the signed 64-bit range of the member. It must be refused, not
  // wrapped to a negative number.
  floor["number"] = std::uint64_t{18446744073709551615u};
  try {
    Floorinfo::fromJson(floor);
    FAIL() << "parsed";
  } catch (const JsonTypeError& error) {
    EXPECT_STREQ(error.what(),
                 "type 'BigInt' is not a subtype of type 'int' for key \"number\" (found 18446744073709551615)");
  }
}

// The path starts at the record passed to fromJson, so it has no leading index here, unlike errors
// from a list.
TEST(JsonTypeErrorTest, LocatesValuesInNestedRecords) {
  json flat = test::sample("flat.json");
  flat["window_view"]["angles"][1]["angle"] = "90";
  try {
    FlatNewInfo::fromJson(flat);
    FAIL() << "parsed";
  } catch (const JsonTypeError& error) {
    EXPECT_STREQ(error.what(),
                 "type 'String' is not a subtype of type 'int' for key \"angle\" in window_view.angles[1] (found "
                 "\"90\")");
  }
}

}  // namespace
}  // namespace tovak
