// OPEN_HOURS read as staff copy it from a map entry, and what it says at a
// given moment, on ordinary days and on the days the clocks change.

#include "services/office_hours/open_hours.h"

#include <gtest/gtest.h>

#include <variant>

namespace tovak {
namespace {

using Span = OpenHours::Span;

// A text that does not parse is recorded as a failure and the test goes on with a default
// OpenHours. ADD_FAILURE is used because the fatal assertions return without a value and so cannot
// stand in a function that returns one.
OpenHours parsed(const char* text) {
  auto result = OpenHours::parse(QString::fromUtf8(text));
  // parse gives either the schedule or, as a QString, the message saying why there is none.
  if (const QString* error = std::get_if<QString>(&result)) {
    ADD_FAILURE() << text << ": " << error->toStdString();
    return {};
  }
  return std::get<OpenHours>(result);
}

struct WeekCase {
  const char* name;
  const char* text;
  QStringList week;  // as describe() says it, Monday first
};

class OpenHoursWeekTest : public ::testing::TestWithParam<WeekCase> {};

// The whole week is compared, so a rule that spills over onto a day it does not name fails as
// well.
TEST_P(OpenHoursWeekTest, ReadsTheWeek) { EXPECT_EQ(parsed(GetParam().text).describe(), GetParam().week); }

// Builds the seven lines describe() gives when Monday to Friday are alike. Cases whose weekdays
// differ write their list out instead.
QStringList week(const char* monToFri, const char* sat, const char* sun) {
  return {QStringLiteral("Mo ") + monToFri, QStringLiteral("Tu ") + monToFri, QStringLiteral("We ") + monToFri,
          QStringLiteral("Th ") + monToFri, QStringLiteral("Fr ") + monToFri, QStringLiteral("Sa ") + sat,
          QStringLiteral("Su ") + sun};
}

// Rules apply from left to right, and a later one replaces all the spans of the days it names:
// after "Mo-Fr 10:00-20:00; Fr 10:00-17:00" Friday has 10:00-17:00 alone. A span past midnight
// stays with the day it starts on, and a day range may wrap, so Sa-Mo is Saturday, Sunday and
// Monday.
INSTANTIATE_TEST_SUITE_P(
    Rules, OpenHoursWeekTest,
    ::testing::Values(
        WeekCase{"range_and_list", "Mo-Fr 10:00-20:00; Sa,Su 11:00-18:00",
                 week("10:00-20:00", "11:00-18:00", "11:00-18:00")},
        WeekCase{"several_spans", "Mo-Fr 10:00-14:00,15:00-20:00", week("10:00-14:00,15:00-20:00", "off", "off")},
        WeekCase{"a_day_no_rule_names_is_closed", "Mo-Fr 09:00-18:00", week("09:00-18:00", "off", "off")},
        WeekCase{"off", "Mo-Su 10:00-20:00; Su off", week("10:00-20:00", "10:00-20:00", "off")},
        WeekCase{"closed_as_off", "Mo-Sa 10:00-20:00; Sa closed", week("10:00-20:00", "off", "off")},
        WeekCase{"a_later_rule_replaces_an_earlier_one", "Mo-Fr 10:00-20:00; Fr 10:00-17:00",
                 {"Mo 10:00-20:00", "Tu 10:00-20:00", "We 10:00-20:00", "Th 10:00-20:00", "Fr 10:00-17:00", "Sa off",
                  "Su off"}},
        WeekCase{"past_midnight_on_the_day_it_starts", "Fr,Sa 22:00-02:00",
                 {"Mo off", "Tu off", "We off", "Th off", "Fr 22:00-02:00", "Sa 22:00-02:00", "Su off"}},
        WeekCase{"a_range_across_the_weeks_end", "Sa-Mo 12:00-16:00",
                 {"Mo 12:00-16:00", "Tu off", "We off", "Th off", "Fr off", "Sa 12:00-16:00", "Su 12:00-16:00"}},
        WeekCase{"no_days_is_every_day", "10:00-19:00", week("10:00-19:00", "10:00-19:00", "10:00-19:00")},
        WeekCase{"always", "24/7", week("00:00-24:00", "00:00-24:00", "00:00-24:00")},
        WeekCase{"always_but_sunday", "24/7; Su off", week("00:00-24:00", "00:00-24:00", "off")},
        WeekCase{"to_midnight_and_a_trailing_semicolon", "Mo-Su 08:00-24:00;",
                 week("08:00-24:00", "08:00-24:00", "08:00-24:00")}),
    [](const auto& info) { return std::string(info.param.name); });

struct MalformedCase {
  const char* name;
  const char* text;
  const char* message;
};

class OpenHoursMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

// Each says where reading stopped and what it expected there.
TEST_P(OpenHoursMalformedTest, NamesWhereItWentWrong) {
  auto result = OpenHours::parse(QString::fromUtf8(GetParam().text));
  // Fatal, because std::get on the next line would throw if the variant held a schedule.
  ASSERT_TRUE(std::holds_alternative<QString>(result)) << "read as a schedule";
  EXPECT_EQ(std::get<QString>(result).toStdString(), GetParam().message);
}

// Characters are counted from 1 and the quoted text runs to the end of the value. In "Mo-Fr
// 10:00-20:00; PH off" the first rule takes 17 characters, the semicolon is the 18th and the space
// the 19th, so PH stands at 20. Days may be left out of a rule, which is why an unknown word at
// its start is answered with "a time or off expected" and not with a day.
INSTANTIATE_TEST_SUITE_P(
    Values, OpenHoursMalformedTest,
    ::testing::Values(
        MalformedCase{"empty", "  ", "not understood from \"the end\" on (character 1): a rule expected"},
        MalformedCase{"public_holidays", "Mo-Fr 10:00-20:00; PH off",
                      "not understood from \"PH off\" on (character 20): a time such as 10:00, or \"off\" expected"},
        MalformedCase{"a_date", "Dec 25 off",
                      "not understood from \"Dec 25 off\" on (character 1): a time such as 10:00, or \"off\" expected"},
        MalformedCase{"weeks", "week 1-53 Mo 10:00-12:00",
                      "not understood from \"week 1-53 Mo 10:00-12:00\" on (character 1): a time such as 10:00, or "
                      "\"off\" expected"},
        MalformedCase{"an_hour_past_24", "Mo 10:00-25:00",
                      "not understood from \"25:00\" on (character 10): a closing time such as 20:00 expected"},
        MalformedCase{"no_closing_time", "Mo 10:00",
                      "not understood from \"the end\" on (character 9): \"-\" and the closing time expected"},
        MalformedCase{"a_range_without_its_end", "Mo- 10:00-12:00",
                      "not understood from \"10:00-12:00\" on (character 5): a day after \"-\" expected"},
        MalformedCase{"two_rules_without_a_semicolon", "Mo 10:00-12:00 Tu 10:00-12:00",
                      "not understood from \"Tu 10:00-12:00\" on (character 16): \";\" and the next rule expected"},
        MalformedCase{"always_with_more", "24/7 Su off",
                      "not understood from \"Su off\" on (character 6): \";\" after \"24/7\" expected"}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes "yyyy-MM-dd HH:mm" as the clock on the wall in the zone: the first ten characters are the
// date, and the time starts after the separator, at index 11.
QDateTime local(const QTimeZone& zone, const char* text) {
  return QDateTime(QDate::fromString(QString::fromLatin1(text).left(10), Qt::ISODate),
                   QTime::fromString(QString::fromLatin1(text).mid(11), QStringLiteral("HH:mm")), zone);
}

// For the days the clocks change, when a local time may not exist or may come twice; a UTC time
// names one moment.
QDateTime utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC(); }

TEST(OpenHoursAtTest, OpenInsideASpanAndClosedOutsideAndTheNextChange) {
  const QTimeZone zone("Europe/Moscow");
  const OpenHours hours = parsed("Mo-Fr 10:00-20:00; Sa 11:00-18:00");
  // 2026-12-18 is a Friday.
  EXPECT_FALSE(hours.isOpen(local(zone, "2026-12-18 09:59"), zone));
  // A span includes its opening minute and excludes its closing one: open at 10:00 and still at
  // 19:59, closed at 20:00 sharp.
  EXPECT_TRUE(hours.isOpen(local(zone, "2026-12-18 10:00"), zone));
  EXPECT_TRUE(hours.isOpen(local(zone, "2026-12-18 19:59"), zone));
  EXPECT_FALSE(hours.isOpen(local(zone, "2026-12-18 20:00"), zone));
  EXPECT_EQ(hours.nextChange(local(zone, "2026-12-18 12:00"), zone), local(zone, "2026-12-18 20:00"));
  // The change found lies strictly after the moment asked about: at 20:00 the answer is Saturday's
  // opening, not the closing taking place right then.
  EXPECT_EQ(hours.nextChange(local(zone, "2026-12-18 20:00"), zone), local(zone, "2026-12-19 11:00"));
  // Sunday off: from Saturday's closing to Monday's opening.
  EXPECT_EQ(hours.nextChange(local(zone, "2026-12-19 18:00"), zone), local(zone, "2026-12-21 10:00"));
  EXPECT_EQ(OpenHours::whenText(local(zone, "2026-12-21 10:00"), zone), "Mon 10:00");
}

TEST(OpenHoursAtTest, ASpanPastMidnightRunsIntoTheNextDay) {
  const QTimeZone zone("Europe/Moscow");
  const OpenHours hours = parsed("Fr 22:00-02:00");
  // The rule names Friday only, so a Saturday moment has to be checked against the span of the day
  // before too.
  EXPECT_TRUE(hours.isOpen(local(zone, "2026-12-19 01:30"), zone)) << "Saturday night belongs to Friday";
  EXPECT_FALSE(hours.isOpen(local(zone, "2026-12-19 02:00"), zone));
  // Midnight is no change: the span is followed through to its end on the next day.
  EXPECT_EQ(hours.nextChange(local(zone, "2026-12-18 23:00"), zone), local(zone, "2026-12-19 02:00"));
}

TEST(OpenHoursAtTest, AlwaysOrNeverHasNoChange) {
  const QTimeZone zone("Europe/Moscow");
  EXPECT_TRUE(parsed("24/7").isOpen(local(zone, "2026-12-18 03:00"), zone));
  // Day-long spans meet at each midnight, and these joins must not be reported as changes. A week
  // that is off throughout gives nullopt as well, so only isOpen tells the two apart.
  EXPECT_EQ(parsed("24/7").nextChange(local(zone, "2026-12-18 03:00"), zone), std::nullopt);
  EXPECT_EQ(parsed("Mo-Su off").nextChange(local(zone, "2026-12-18 03:00"), zone), std::nullopt);
  EXPECT_FALSE(parsed("Mo-Su off").isOpen(local(zone, "2026-12-18 12:00"), zone));
}

// Berlin: on 2026-03-29 the clocks go from 02:00 to 03:00 (01:00 UTC), on
// 2026-10-25 from 03:00 back to 02:00 (01:00 UTC).
TEST(OpenHoursAtTest, ATimeTheClocksSkipTakesEffectAtTheFirstMomentAfterIt) {
  const QTimeZone zone("Europe/Berlin");
  const OpenHours hours = parsed("Su 02:30-10:00");
  // 23:00 UTC is midnight in Berlin, the start of that Sunday. 02:30 is never shown on it, so the
  // opening falls on the moment the clock jumps to 03:00.
  EXPECT_EQ(hours.nextChange(utc("2026-03-28T23:00:00Z"), zone), utc("2026-03-29T01:00:00Z")) << "at 03:00 CEST";
  // 01:59 on the wall, the last minute before the jump.
  EXPECT_FALSE(hours.isOpen(utc("2026-03-29T00:59:00Z"), zone));
  EXPECT_TRUE(hours.isOpen(utc("2026-03-29T01:00:00Z"), zone));
  // The closing is counted in summer time, two hours ahead of UTC, though the day began in winter
  // time.
  EXPECT_EQ(hours.nextChange(utc("2026-03-29T01:00:00Z"), zone), utc("2026-03-29T08:00:00Z")) << "10:00 CEST";
}

TEST(OpenHoursAtTest, ATimeTheClocksRepeatTakesEffectOnceTheFirstTime) {
  const QTimeZone zone("Europe/Berlin");
  const OpenHours hours = parsed("Su 01:00-02:30");
  // The first 02:30 (CEST, 00:30 UTC) closes; the repeated hour stays closed.
  EXPECT_TRUE(hours.isOpen(utc("2026-10-25T00:29:00Z"), zone));
  EXPECT_EQ(hours.nextChange(utc("2026-10-25T00:00:00Z"), zone), utc("2026-10-25T00:30:00Z"));
  // On the wall these read 02:00, 02:15 and 02:45, all for the second time. The first two lie
  // between 01:00 and 02:30, so comparing clock readings alone would open the office again.
  for (const char* repeated : {"2026-10-25T01:00:00Z", "2026-10-25T01:15:00Z", "2026-10-25T01:45:00Z"})
    EXPECT_FALSE(hours.isOpen(utc(repeated), zone)) << repeated;
  // An opening in the repeated hour opens once, at its first reading.
  const OpenHours later = parsed("Su 02:30-09:00");
  EXPECT_EQ(later.nextChange(utc("2026-10-24T22:00:00Z"), zone), utc("2026-10-25T00:30:00Z"));
  // The wall shows 02:15 again, earlier than the opening time, yet the opening at the first 02:30
  // has already taken effect and holds.
  EXPECT_TRUE(later.isOpen(utc("2026-10-25T01:15:00Z"), zone)) << "still open through the repeated hour";
}

}  // namespace
}  // namespace tovak
