// APARTMENT_LINK: the template checked once, each placeholder filled from the
// apartment's record and encoded for where it stands, an apartment lacking a
// value without an address (logged once a run), and a template that fails
// the check logged once and offering no code at all.

#include "services/apartment_link/apartment_link.h"

#include "env/env.h"

#include "support/log_capture.h"
#include "support/samples.h"

#include <gtest/gtest.h>

namespace tovak {
namespace {

// The sample apartment with these changes to its record.
FlatNewInfo flatWith(const nlohmann::json& changes) {
  nlohmann::json json = test::sample("flat.json");
  // Each change replaces a whole top-level key; nested objects are not merged. Passing a
  // `project_group` without a slug therefore removes the sample's slug, which the case for an
  // absent value relies on.
  for (const auto& [key, value] : changes.items()) json[key] = value;
  return FlatNewInfo::fromJson(json);
}

// One template with the record it is filled from. `address` and `missing` exclude each other: a
// row either expects an address or names the placeholder that had no value.
struct AddressCase {
  const char* name;
  const char* link;
  nlohmann::json changes;
  const char* address;  // null: none, for want of `missing`
  const char* missing = "";
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as the
// struct. Failures then show the row's name instead of its bytes.
void PrintTo(const AddressCase& row, std::ostream* out) { *out << row.name; }

class ApartmentAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ApartmentAddress, FilledAndEncodedForWhereEachValueStands) {
  const auto parsed = ApartmentLink::parse(QString::fromUtf8(GetParam().link));
  // `parse` gives either a link or the text of what is wrong. The `std::get<QString>` in the
  // message is evaluated only when the assertion fails; on a good link it would throw.
  ASSERT_TRUE(std::holds_alternative<ApartmentLink>(parsed)) << std::get<QString>(parsed).toStdString();
  QString missing;
  const std::optional<QString> address = std::get<ApartmentLink>(parsed).addressFor(flatWith(GetParam().changes), &missing);
  if (GetParam().address) {
    ASSERT_TRUE(address) << "missing " << missing.toStdString();
    EXPECT_EQ(*address, QString::fromUtf8(GetParam().address));
  } else {
    // As above, `address` is dereferenced only when the check fails, which is when it holds a
    // value.
    EXPECT_FALSE(address) << address->toStdString();
    EXPECT_EQ(missing, QString::fromUtf8(GetParam().missing));
  }
}

const nlohmann::json kProjectGroup = {{"id", 91}, {"name", "Товак"}, {"slug", "dom-na-tovak"}};

// Values are percent-encoded one by one, so their characters cannot act as part of the address. In
// "a#b?c&d=e+f%" the "&" becomes %26 and the "+" %2B, while the template's own "&id=" still parts
// the two parameters. A "/" inside a value becomes %2F and adds no segment, and Cyrillic "Т"
// becomes its two UTF-8 bytes, %D0%A2. Null, empty, absent and the number 0 all count as missing,
// but only for a placeholder the template uses. The row names become test names, so they must be
// unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Templates, ApartmentAddress,
    ::testing::Values(
        AddressCase{"EveryPlaceholder",
                    "https://tovak.example/{project_slug}/{slug}/{article}?flat={id}&n={number}",
                    {{"id", 51015}, {"number", 15}, {"article", "A-2-15"}, {"project_slug", "tovak-1"}},
                    "https://tovak.example/tovak-1/dom-na-tovak/A-2-15?flat=51015&n=15"},
        AddressCase{"SpacesAsPercent20BeforeAndAfterTheQuestionMark",
                    "http://tovak.example/{article}?a={article}",
                    {{"article", "A 2 15"}},
                    "http://tovak.example/A%202%2015?a=A%202%2015"},
        AddressCase{"ASlashInAValueStaysInItsSegment",
                    "https://tovak.example/flats/{article}/",
                    {{"article", "A/2/15"}},
                    "https://tovak.example/flats/A%2F2%2F15/"},
        AddressCase{"CyrillicAsUtf8Bytes",
                    "https://tovak.example/{article}?q={article}",
                    {{"article", "Т-1-107"}},
                    "https://tovak.example/%D0%A2-1-107?q=%D0%A2-1-107"},
        AddressCase{"HashQuestionMarkAndAmpersandCannotEndTheValue",
                    "https://tovak.example/f?article={article}&id={id}",
                    {{"article", "a#b?c&d=e+f%"}, {"id", 7}},
                    "https://tovak.example/f?article=a%23b%3Fc%26d%3De%2Bf%25&id=7"},
        AddressCase{"ANullValueIsMissing", "https://tovak.example/{article}", {{"article", nullptr}}, nullptr, "article"},
        AddressCase{"AnEmptyValueIsMissing", "https://tovak.example/{project_slug}", {{"project_slug", ""}}, nullptr,
                    "project_slug"},
        AddressCase{"AnAbsentValueIsMissing", "https://tovak.example/{slug}",
                    {{"project_group", {{"id", 91}, {"name", "Товак"}}}}, nullptr, "slug"},
        AddressCase{"NumberZeroIsMissing", "https://tovak.example/{number}", {{"number", 0}}, nullptr, "number"},
        AddressCase{"AValueNotUsedMayBeMissing", "https://tovak.example/{id}", {{"article", nullptr}},
                    "https://tovak.example/51015"}),
    [](const auto& info) { return std::string(info.param.name); });

// `why` is only a part of the log line, so the wording around it may change without touching the
// rows.
struct MalformedCase {
  const char* name;
  const char* link;
  const char* why;
};

void PrintTo(const MalformedCase& row, std::ostream* out) { *out << row.name; }

class MalformedLink : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedLink, OneLogLineAndNoCodeAnywhere) {
  // The environment is one object for the whole process, so each test loads its own text before
  // calling `fromEnv`. The capture starts after the loading, just ahead of the call whose messages
  // are checked.
  Env::instance().loadFromText(QStringLiteral("BASE_URL=http://127.0.0.1:1\nAPARTMENT_LINK=%1\n").arg(QString::fromUtf8(GetParam().link)),
                               "test");
  test::LogCapture log;
  EXPECT_EQ(ApartmentLink::fromEnv(), nullptr);
  const QStringList lines = log.messages().filter("APARTMENT_LINK");
  // Stops the test on any other count, since the checks below read `lines[0]`.
  ASSERT_EQ(lines.size(), 1) << log.messages().join(" | ").toStdString();
  EXPECT_TRUE(lines[0].contains(QString::fromUtf8(GetParam().why))) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains("no apartment card shows a code")) << lines[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Templates, MalformedLink,
    ::testing::Values(MalformedCase{"NotHttp", "ftp://tovak.example/{id}", "not an absolute http or https address"},
                      MalformedCase{"Relative", "/flats/{id}", "not an absolute http or https address"},
                      MalformedCase{"NoHost", "https:///flats/{id}", "not an absolute http or https address"},
                      MalformedCase{"UnknownPlaceholder", "https://tovak.example/{flat}", "an unknown placeholder {flat}"},
                      MalformedCase{"OpenBrace", "https://tovak.example/{id", "a \"{\" without its \"}\""},
                      MalformedCase{"CloseBrace", "https://tovak.example/id}", "a \"}\" without its \"{\""},
                      MalformedCase{"NestedBraces", "https://tovak.example/{{id}}", "a \"{\" without its \"}\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The result is the same null as for a malformed template; only the silence in the log tells the
// two apart.
TEST(ApartmentLink, AbsentItOffersNothingAndSaysNothing) {
  Env::instance().loadFromText(QStringLiteral("BASE_URL=http://127.0.0.1:1\n"), "test");
  test::LogCapture log;
  EXPECT_EQ(ApartmentLink::fromEnv(), nullptr);
  EXPECT_TRUE(log.messages().filter("APARTMENT_LINK").isEmpty());
}

TEST(ApartmentLink, AnApartmentWithoutAValueIsLoggedOnceARun) {
  Env::instance().loadFromText(QStringLiteral("BASE_URL=http://127.0.0.1:1\nAPARTMENT_LINK=https://tovak.example/{article}\n"),
                               "test");
  const std::shared_ptr<ApartmentLink> link = ApartmentLink::fromEnv();
  ASSERT_NE(link, nullptr);
  test::LogCapture log;
  const FlatNewInfo without = flatWith({{"id", 7}, {"article", nullptr}});
  // Both calls use the same link object and apartment 7, and both give no address, but only the
  // first may log. Apartment 8 has an empty article and gets a line of its own; apartment 9 has a
  // value and gets none.
  EXPECT_FALSE(link->offeredAddress(without));
  EXPECT_FALSE(link->offeredAddress(without));
  EXPECT_FALSE(link->offeredAddress(flatWith({{"id", 8}, {"article", ""}})));
  EXPECT_EQ(link->offeredAddress(flatWith({{"id", 9}, {"article", "A-1"}})), QStringLiteral("https://tovak.example/A-1"));
  // Comparing the whole list checks the number of lines and their order as well as the wording.
  EXPECT_EQ(log.messages().filter("APARTMENT_LINK"),
            (QStringList{"[--- APARTMENT_LINK: apartment 7 has no article; its card shows no code ---]",
                         "[--- APARTMENT_LINK: apartment 8 has no article; its card shows no code ---]"}));
}

}  // namespace
}  // namespace tovak
