// `tovakctl stats` end to end on a visit log the test writes: the summary in
// the terminal, the same tables as CSV files and as one HTML page, the
// database from the kiosk's .env, and the mistakes a person makes typing it.

#include "support/visit_log_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tovak {
namespace {

// Runs `tovakctl stats` as a separate process on a visit log in a fresh temporary directory, then
// checks its exit code, its terminal text and the files it writes. SetUp fills the database before
// each test; tovakctl() runs the command to its end and returns the exit code and both output
// streams as one value. The mistake cases reuse the same fixture for command lines that must fail,
// with placeholder words swapped for real paths at run time. The expected figures rest on the
// visits from test::twoDaysOfVisits(), so a change there changes the numbers here.
struct CommandRun {
  int exitCode = -1;
  QString out;
  QString errors;
};

class StatsCommandTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps gtest from running the test body, so no command is started without
  // its directory.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    test::writeVisitLog(db(), test::twoDaysOfVisits());
  }
  QString db() const { return dir.filePath("visits.sqlite"); }

  CommandRun tovakctl(const QStringList& arguments) {
    QProcess process;
    // The program is looked up in the directory named by TOVAK_DIST_DIR, which must be set for the
    // run. `stats` goes in front, so tests pass only what follows it.
    process.start(qEnvironmentVariable("TOVAK_DIST_DIR") + "/tovakctl", QStringList{"stats"} + arguments);
    process.waitForFinished(30000);
    CommandRun run;
    // A crash is recorded as -1, which no test expects, so it cannot pass for exit code 0, 1 or 2.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
  }

  // A file that cannot be opened reads as empty text, so a missing output fails the comparison
  // that follows. QIODevice::Text is left out because it would turn "\r\n" into "\n", and the CSV
  // checks need the real line ends.
  static QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QTemporaryDir dir;
};

TEST_F(StatsCommandTest, TheTerminalSummaryShowsEveryTableWithItsFigures) {
  const CommandRun run = tovakctl({"--db", db()});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
  const QStringList lines = run.out.split('\n');
  EXPECT_TRUE(lines.first().startsWith("Журнал посещений " + db() + ", все записанные дни")) << lines.first().toStdString();
  // Columns are padded to line up; the figures are what counts here.
  QStringList cells;
  // simplified() trims the line and turns each run of spaces into one, so "2024-05-06     3"
  // becomes "2024-05-06 3".
  for (const QString& line : lines) cells << line.simplified();
  // The list is searched for whole lines, not parts of them. Three of five visits give 60 %,
  // written with a decimal comma in the sentence and a point in the table.
  for (const char* line : {"Посещения: 5", "Дошли до карточки квартиры: 60,0 % (3 из 5 посещений)",
                           "Карточки с QR-кодом: 2", "Чаще всего открывали: кв. 234 (карточка открыта 2 раза)",
                           "посещения 5", "доля посещений, дошедших до карточки (%) 60.0",
                           "карточки, показавшие QR-код квартиры 2", "2024-05-06 3", "234 601 2",
                           "с плана этажа 3", "комнаты: 2 комн. 2"})
    EXPECT_TRUE(cells.contains(QString::fromUtf8(line))) << line << "\n" << run.out.toStdString();
  // Titles are looked for in the lines as printed, so each must stand alone without indentation.
  for (const char* title : {"Сводка", "Посещения по дням", "Посещения по часам суток (по началу посещения)",
                            "Чаще всего открываемые квартиры", "Чаще всего открываемые планы этажей",
                            "Откуда открыты карточки квартир", "Чаще всего выбираемые условия фильтра"})
    EXPECT_TRUE(lines.contains(QString::fromUtf8(title))) << title;
}

TEST_F(StatsCommandTest, CsvFilesHoldTheSameTablesUnderTheirColumns) {
  // Neither `csv` nor `out` exists yet, so the command has to create both levels.
  const QString folder = dir.filePath("csv/out");
  // The first day counts: of the five visits, the three of 2024-05-06 drop out and the two of
  // 2024-05-07 stay.
  const CommandRun run = tovakctl({"--db", db(), "--since", "2024-05-07", "--csv", folder});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  const std::vector<std::pair<QString, QString>> headers = {
      {"summary.csv", "показатель,значение"},
      {"visits_per_day.csv", "день,посещения"},
      {"visits_per_hour.csv", "час,посещения"},
      {"top_apartments.csv", "номер,id квартиры,открыта карточка"},
      {"top_floors.csv", "секция,этаж,открыт план,касания плитки"},
      {"card_origins.csv", "откуда,карточки"},
      {"filters.csv", "условие,применено"},
  };
  QStringList names;
  for (const auto& [name, header] : headers) {
    names << name;
    // Splitting empty text still gives one empty element, so first() is valid for a missing file
    // and the header check fails instead.
    const QStringList lines = readText(QDir(folder).filePath(name)).split("\r\n");
    EXPECT_EQ(lines.first(), header) << name.toStdString();
  }
  // entryList() returns names in order, so the expected ones are sorted too. Comparing the full
  // lists also catches an extra file.
  names.sort();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), names);
  EXPECT_TRUE(readText(QDir(folder).filePath("summary.csv")).contains("\r\nпосещения,2\r\n"));
  // This label contains a comma, so the CSV field has to be quoted.
  EXPECT_TRUE(readText(QDir(folder).filePath("summary.csv")).contains("\r\n\"карточки, показавшие QR-код квартиры\",1\r\n"));
  // Comparing the full text also fixes the "\r\n" after the last row.
  EXPECT_EQ(readText(QDir(folder).filePath("visits_per_day.csv")), "день,посещения\r\n2024-05-07,2\r\n");
  EXPECT_EQ(readText(QDir(folder).filePath("top_apartments.csv")), "номер,id квартиры,открыта карточка\r\n234,601,2\r\n");
}

TEST_F(StatsCommandTest, TheHtmlPageIsWrittenBesideTheSummary) {
  const QString page = dir.filePath("report.html");
  const CommandRun run = tovakctl({"--html", page, "--db", db(), "--until", "2024-05-06"});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  const QString html = readText(page);
  EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
  EXPECT_TRUE(html.contains("дни с первого по 2024-05-06"));
  EXPECT_EQ(html.count("<svg "), 6);
  EXPECT_FALSE(run.out.isEmpty()) << "the summary is printed all the same";
}

TEST_F(StatsCommandTest, WithoutDbTheKiosksOwnVisitLogIsRead) {
  const QString env = dir.filePath("kiosk.env");
  QFile file(env);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(("BASE_URL=http://127.0.0.1:1\nNAME_PORT=socket://127.0.0.1:1\nVISIT_LOG=" + db() + "\n").toUtf8());
  // Closing writes out the buffered text before the command reads the file.
  file.close();
  const CommandRun run = tovakctl({"--env", env});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_TRUE(run.out.startsWith("Журнал посещений " + db())) << run.out.left(200).toStdString();
}

// The cases are built before any fixture has its temporary directory, so they carry placeholders.
// Besides DB and ENV there is MISSING, a database path in a folder that does not exist.
struct MistakeCase {
  const char* name;
  QStringList arguments;  // "DB" stands for the test's database, "ENV" for a .env without VISIT_LOG
  int exitCode;
  const char* error;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of MistakeCase.
void PrintTo(const MistakeCase& row, std::ostream* out) { *out << row.name; }

class StatsCommandMistake : public StatsCommandTest, public ::testing::WithParamInterface<MistakeCase> {};

TEST_P(StatsCommandMistake, ExitsWithOneLineSayingWhat) {
  const QString env = dir.filePath("kiosk.env");
  QFile file(env);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("BASE_URL=http://127.0.0.1:1\nNAME_PORT=socket://127.0.0.1:1\n");
  file.close();
  QStringList arguments = GetParam().arguments;
  // The anchors limit the swap to whole arguments; without them, a path just put in could be
  // changed again if it happened to contain "ENV".
  arguments.replaceInStrings(QRegularExpression("^DB$"), db()).replaceInStrings(QRegularExpression("^ENV$"), env);
  arguments.replaceInStrings(QRegularExpression("^MISSING$"), dir.filePath("nowhere/visits.sqlite"));
  const CommandRun run = tovakctl(arguments);
  EXPECT_EQ(run.exitCode, GetParam().exitCode);
  EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  EXPECT_EQ(run.errors.count('\n'), 1) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.contains(GetParam().error)) << run.errors.toStdString();
}

// Arguments that cannot be understood end with 2 and the usage line; well-formed ones that fail on
// the .env or the database end with 1. The names become test name suffixes, so they must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Arguments, StatsCommandMistake,
    ::testing::Values(
        MistakeCase{"NotADate", {"--db", "DB", "--since", "2024-13-01"}, 2, "usage: tovakctl stats"},
        MistakeCase{"DateWithoutValue", {"--db", "DB", "--until"}, 2, "usage: tovakctl stats"},
        MistakeCase{"UnknownArgument", {"--db", "DB", "--top", "5"}, 2, "usage: tovakctl stats"},
        MistakeCase{"NoVisitLogInTheEnv", {"--env", "ENV"}, 1, "sets no VISIT_LOG"},
        MistakeCase{"NoSuchDatabase", {"--db", "MISSING"}, 1, "unable to open database file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovak
