// The summary of a fixed visit log, built by the test, as the tables the
// sales office reads: every figure of every table, and the day bounds.

#include "stats/stats_tables.h"

#include "support/visit_log_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace tovak::stats {
namespace {

// Gives each test its own SQLite file in a temporary directory that goes away with the fixture, so
// no test sees another's log. SetUp writes the two days of visits, and tables() reads them back
// through the same path.
class StatsTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    test::writeVisitLog(path(), test::twoDaysOfVisits());
  }
  QString path() const { return dir.filePath("visits.sqlite"); }

  // The tables of the days from `since` to `until`, by name.
  std::map<QString, StatsTable> tables(const QString& since = {}, const QString& until = {}) {
    SqliteDatabase db(path(), SqliteDatabase::Mode::ReadOnly);
    std::map<QString, StatsTable> byName;
    // std::move is only a cast, so table.name is still intact when operator[] copies it as the
    // key; the contents move when the assignment itself runs. Of two tables with one name the
    // later would stay in the map.
    for (StatsTable& table : statsTables(visit_table::read(db, since, until))) byName[table.name] = std::move(table);
    return byName;
  }

  QTemporaryDir dir;
};

// Builds all 24 rows from the hours that have visits: {9, 2} becomes "09", "2", and an hour absent
// from the map gets "0".
std::vector<QStringList> hourRows(const std::map<int, int>& visits) {
  std::vector<QStringList> rows;
  for (int hour = 0; hour < 24; ++hour)
    rows.push_back({QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')), QString::number(visits.count(hour) ? visits.at(hour) : 0)});
  return rows;
}

// The name does three jobs: it is the key into tables(), the suffix of the test's name and the
// text printed on failure. GoogleTest accepts only letters, digits and underscores in the suffix.
struct TableCase {
  const char* name;
  QStringList columns;
  std::vector<QStringList> rows;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const TableCase& row, std::ostream* out) { *out << row.name; }

// WithParamInterface adds just the parameter; TestWithParam would bring a second ::testing::Test
// base beside the fixture's own.
class StatsOfTwoDays : public StatsTablesTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(StatsOfTwoDays, EveryFigureOfTheTable) {
  const auto all = tables();
  // This has to be fatal, because at() below would throw for a missing table.
  ASSERT_TRUE(all.count(GetParam().name)) << GetParam().name;
  const StatsTable& table = all.at(GetParam().name);
  EXPECT_EQ(table.columns, GetParam().columns);
  EXPECT_EQ(table.rows, GetParam().rows);
}

// The expected figures agree across tables: the days (3 + 2) and the hours (2 + 2 + 1) add up to
// the 5 visits, the apartments (2 + 1 + 1) and the origins (3 + 1) to the 4 opened cards. The
// filter conditions add up to 6 for 3 applications, because one application can count under
// several conditions.
INSTANTIATE_TEST_SUITE_P(
    Tables, StatsOfTwoDays,
    ::testing::Values(
        TableCase{"summary",
                  {"показатель", "значение"},
                  {{"первый день", "2024-05-06"},
                   {"последний день", "2024-05-07"},
                   {"посещения", "5"},
                   {"посещения, дошедшие до карточки квартиры", "3"},
                   {"доля посещений, дошедших до карточки (%)", "60.0"},
                   {"карточки, показавшие QR-код квартиры", "2"},
                   {"выбрана секция", "2"},
                   {"касания плиток этажей", "3"},
                   {"открыты планы этажей", "2"},
                   {"открыты карточки квартир", "4"},
                   {"открыт подбор квартиры", "1"},
                   {"применены фильтры", "3"},
                   {"открыта страница «О комплексе»", "1"},
                   {"касания на странице видео", "1"},
                   {"просмотры страниц галереи", "2"},
                   {"запуски заставки", "2"}}},
        TableCase{"visits_per_day", {"день", "посещения"}, {{"2024-05-06", "3"}, {"2024-05-07", "2"}}},
        TableCase{"visits_per_hour", {"час", "посещения"}, hourRows({{9, 2}, {10, 2}, {14, 1}})},
        TableCase{"top_apartments",
                  {"номер", "id квартиры", "открыта карточка"},
                  {{"234", "601", "2"}, {"107", "501", "1"}, {"215", "502", "1"}}},
        TableCase{"top_floors",
                  {"секция", "этаж", "открыт план", "касания плитки"},
                  {{"1", "7", "1", "1"}, {"2", "7", "1", "1"}, {"2", "5", "0", "1"}}},
        TableCase{"card_origins", {"откуда", "карточки"}, {{"с плана этажа", "3"}, {"из подбора квартиры", "1"}}},
        TableCase{"filters",
                  {"условие", "применено"},
                  {{"комнаты: 2 комн.", "2"},
                   {"европланировка", "1"},
                   {"комнаты: 1 комн.", "1"},
                   {"ничего не выбрано", "1"},
                   {"цена 5000000–9000000", "1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatsTablesTest, TheChartsFollowTheirTables) {
  const auto all = tables();
  EXPECT_FALSE(all.at("summary").chart) << "the summary is figures only";
  const StatsTable::Chart& apartments = *all.at("top_apartments").chart;
  EXPECT_EQ(apartments.labels, (std::vector<QString>{"кв. 234", "кв. 107", "кв. 215"}));
  EXPECT_EQ(apartments.values, (std::vector<double>{2, 1, 1}));
  const StatsTable::Chart& floors = *all.at("top_floors").chart;
  EXPECT_EQ(floors.labels, (std::vector<QString>{"секция 1, этаж 7", "секция 2, этаж 7", "секция 2, этаж 5"}));
  // The chart shows opened plans, not tile touches: floor 5 of section 2 has one touch but a value
  // of 0.
  EXPECT_EQ(floors.values, (std::vector<double>{1, 1, 0}));
  EXPECT_EQ(all.at("visits_per_hour").chart->values.size(), 24u);
}

// The visits and the share are the summary's text, not numbers. The shares fit the whole log: 1 of
// 2 visits on the second day is 50.0 and 2 of 3 on the first is 66.7, together 3 of 5.
struct DaysCase {
  const char* name;
  const char* since;
  const char* until;
  const char* visits;
  const char* share;
  std::vector<QStringList> perDay;
};

void PrintTo(const DaysCase& row, std::ostream* out) { *out << row.name; }

class StatsOfSomeDays : public StatsTablesTest, public ::testing::WithParamInterface<DaysCase> {};

TEST_P(StatsOfSomeDays, OnlyTheDaysAskedForBothIncluded) {
  const auto all = tables(QString::fromLatin1(GetParam().since), QString::fromLatin1(GetParam().until));
  const std::vector<QStringList>& summary = all.at("summary").rows;
  // Positions 2 and 4 rely on the row order of the summary table; comparing the label along with
  // the figure makes a shifted row fail.
  EXPECT_EQ(summary[2], (QStringList{"посещения", GetParam().visits}));
  EXPECT_EQ(summary[4], (QStringList{"доля посещений, дошедших до карточки (%)", GetParam().share}));
  EXPECT_EQ(all.at("visits_per_day").rows, GetParam().perDay);
}

// With no visit in the range the share is a text instead of a division by zero, and the table of
// days has no rows.
INSTANTIATE_TEST_SUITE_P(
    Bounds, StatsOfSomeDays,
    ::testing::Values(DaysCase{"SinceTheSecondDay", "2024-05-07", "", "2", "50.0", {{"2024-05-07", "2"}}},
                      DaysCase{"UntilTheFirstDay", "", "2024-05-06", "3", "66.7", {{"2024-05-06", "3"}}},
                      DaysCase{"OneDayBothBounds", "2024-05-06", "2024-05-06", "3", "66.7", {{"2024-05-06", "3"}}},
                      DaysCase{"NoDayRecorded", "2024-06-01", "2024-06-30", "0", "нет данных", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeyFiguresCase {
  const char* name;
  std::vector<VisitRow> rows;
  std::vector<std::pair<QString, QString>> figures;  // value, note
};

void PrintTo(const KeyFiguresCase& row, std::ostream* out) { *out << row.name; }

class KeyFiguresOf : public ::testing::TestWithParam<KeyFiguresCase> {};

TEST_P(KeyFiguresOf, VisitsShareCodesAndTheMostOpenedApartment) {
  const std::vector<KeyFigure> figures = keyFigures(GetParam().rows);
  std::vector<QString> labels;
  std::vector<std::pair<QString, QString>> values;
  for (const KeyFigure& figure : figures) {
    labels.push_back(figure.label);
    values.emplace_back(figure.value, figure.note);
  }
  EXPECT_EQ(labels, (std::vector<QString>{"Посещения", "Дошли до карточки квартиры", "Карточки с QR-кодом",
                                          "Чаще всего открывали"}));
  EXPECT_EQ(values, GetParam().figures);
}

// Apartment 7 opened three times, two of its cards showing the code, each
// visit on its own (a minute and more apart); one visit touching a section only.
std::vector<VisitRow> oneApartmentThrice() {
  std::vector<VisitRow> rows;
  for (int time = 0; time < 3; ++time) {
    // The cards are at 0, 120,000 and 240,000 ms and the section touch at 600,000, which makes
    // four visits, three of them with a card: 75,0 %. The three cards share one localTime, so the
    // gaps between them lie in atMs alone.
    VisitRow row{.atMs = time * 120'000, .localTime = "2024-05-06 10:00:00", .kind = VisitKind::cardOpened};
    row.flatId = "50007";
    row.flatNumber = 7;
    row.detail = time < 2 ? kCodeShown : QString();
    rows.push_back(row);
  }
  rows.push_back(VisitRow{.atMs = 600'000, .localTime = "2024-05-06 10:10:00", .kind = VisitKind::sectionChosen});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Logs, KeyFiguresOf,
    ::testing::Values(
        KeyFiguresCase{"TwoDays",
                       test::twoDaysOfVisits(),
                       {{"5", ""}, {"60,0 %", "3 из 5 посещений"}, {"2", ""}, {"кв. 234", "карточка открыта 2 раза"}}},
        KeyFiguresCase{"OneApartmentThrice",
                       oneApartmentThrice(),
                       {{"4", ""}, {"75,0 %", "3 из 4 посещений"}, {"2", ""}, {"кв. 7", "карточка открыта 3 раза"}}},
        KeyFiguresCase{"NothingRecorded",
                       {},
                       {{"0", ""}, {"нет данных", "0 из 0 посещений"}, {"0", ""}, {"нет данных", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatsTables, OnlyTheTenMostOpenedApartmentsAreListed) {
  std::vector<VisitRow> rows;
  // Apartment k opened k times, for k from 1 to 12, a minute and more apart.
  std::int64_t atMs = 0;
  // Makes 78 rows in all. The ten largest counts are 12 down to 3, so apartments 1 and 2 fall out
  // and the last row listed is apartment 3.
  for (int number = 1; number <= 12; ++number)
    for (int time = 0; time < number; ++time) {
      // atMs is advanced before it is stored, so the first row is at 61,000 ms and each later one
      // 61 seconds after the one before.
      VisitRow row{.atMs = atMs += 61'000, .localTime = "2024-05-06 10:00:00", .kind = VisitKind::cardOpened};
      row.flatId = QString::number(1000 + number);
      row.flatNumber = number;
      row.openedFrom = CardOrigin::list;
      rows.push_back(row);
    }
  StatsTable apartments;
  for (StatsTable& table : statsTables(rows))
    if (table.name == "top_apartments") apartments = std::move(table);
  // If no table matched, apartments is still empty and the test ends here, before front() and
  // back() would touch an empty vector.
  ASSERT_EQ(apartments.rows.size(), kTopCount);
  EXPECT_EQ(apartments.rows.front(), (QStringList{"12", "1012", "12"}));
  EXPECT_EQ(apartments.rows.back(), (QStringList{"3", "1003", "3"}));
}

}  // namespace
}  // namespace tovak::stats
