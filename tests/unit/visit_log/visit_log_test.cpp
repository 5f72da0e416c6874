// The visit log's writing side: VISIT_LOG turns it on, rows reach the
// database in order and whole, a process killed while writing leaves a
// database that checks whole and takes more rows, and a disk that filled up
// and was freed is written again.

#include "services/visit_log/visit_log.h"

#include "env/env.h"
#include "services/visit_log/visit_table.h"
#include "sqlite/sqlite_database.h"
#include "src/domain/models/filter_model.h"

#include "support/event_loop.h"
#include "support/log_capture.h"
#include "support/tmpfs_mount.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

namespace tovak {
namespace {

using namespace std::chrono_literals;

class VisitLogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString path() const { return dir.filePath("visits.sqlite"); }

  // The rows written so far; none while the database cannot be read yet.
  std::vector<VisitRow> written() const {
    try {
      SqliteDatabase db(path(), SqliteDatabase::Mode::ReadOnly);
      return visit_table::read(db);
    } catch (const std::exception&) {
      return {};
    }
  }
  std::int64_t count() const {
    try {
      SqliteDatabase db(path(), SqliteDatabase::Mode::ReadOnly);
      return db.single("SELECT count(*) FROM visit_events").toLongLong();
    } catch (const std::exception&) {
      return 0;
    }
  }

  QTemporaryDir dir;
};

TEST_F(VisitLogTest, TheEnvKeyNamesTheDatabaseAndItsFolderIsMade) {
  Env::instance().loadFromText("BASE_URL=http://x\n", "test");
  EXPECT_EQ(VisitLog::fromEnv(), nullptr) << "absent: nothing is recorded";

  const QString nested = dir.filePath("kiosk/data/visits.sqlite");
  Env::instance().loadFromText("BASE_URL=http://x\nVISIT_LOG=" + nested + "\n", "test");
  {
    const std::shared_ptr<VisitLog> log = VisitLog::fromEnv();
    ASSERT_NE(log, nullptr);
    log->listOpened();
  }
  SqliteDatabase db(nested, SqliteDatabase::Mode::ReadOnly);
  EXPECT_EQ(db.single("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(visit_table::read(db).size(), 1u);
}

// The night's upkeep (OPEN_HOURS): the write-ahead log, grown by the day's
// rows, is folded into the database and emptied; every row is still there.
TEST_F(VisitLogTest, TheUpkeepEmptiesTheWriteAheadLogAndKeepsEveryRow) {
  VisitLog log(path());
  for (int row = 0; row < 300; ++row) log.listOpened();
  const QString wal = path() + "-wal";
  ASSERT_TRUE(test::waitUntil([&] { return count() == 300; }));
  ASSERT_GT(QFileInfo(wal).size(), 0) << "the day's rows sit in the write-ahead log";
  log.upkeep();
  EXPECT_TRUE(test::waitUntil([&] { return QFileInfo(wal).size() == 0; })) << QFileInfo(wal).size() << " bytes left";
  EXPECT_EQ(count(), 300);
}

TEST_F(VisitLogTest, EachCallIsOneRowWithItsFieldsAndTime) {
  FilterModel filter;
  filter.roomKeys = std::make_shared<std::vector<QString>>(std::vector<QString>{"2", "1"});
  filter.euroLayout = true;
  filter.priceFrom = 4850000.0;
  filter.floorTo = 12;
  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  {
    VisitLog log(path());
    log.sectionChosen(Sections::second);
    log.floorTileTouched(Sections::second, 7, "108507");
    log.floorPlanOpened(Sections::second, 7, "108507");
    log.cardOpened("50712", 234, CardOrigin::plan);
    log.cardOpened("50713", std::nullopt, CardOrigin::list);
    log.listOpened();
    log.filterApplied(filter);
    log.filterApplied(FilterModel{});
    log.aboutPageOpened();
    log.videoPageTouched("close");
    log.galleryPageShown();
    log.galleryPageShown("landscaping", 12);
    log.attractLoopStarted();
  }
  const qint64 after = QDateTime::currentMSecsSinceEpoch();
  const auto row = [](VisitKind kind, std::optional<std::int64_t> section = {}, std::optional<std::int64_t> floor = {},
                      QString floorId = {}, QString flatId = {}, std::optional<std::int64_t> number = {},
                      std::optional<CardOrigin> from = {}, QString detail = {}) {
    return VisitRow{0, {}, kind, section, floor, floorId, flatId, number, from, detail};
  };
  const std::vector<VisitRow> expected = {
      row(VisitKind::sectionChosen, 2),
      row(VisitKind::floorTileTouched, 2, 7, "108507"),
      row(VisitKind::floorPlanOpened, 2, 7, "108507"),
      row(VisitKind::cardOpened, {}, {}, {}, "50712", 234, CardOrigin::plan),
      row(VisitKind::cardOpened, {}, {}, {}, "50713", {}, CardOrigin::list),
      row(VisitKind::listOpened),
      row(VisitKind::filterApplied, {}, {}, {}, {}, {}, {},
          R"({"euroLayout":true,"floorTo":12,"priceFrom":4850000.0,"rooms":["2","1"]})"),
      row(VisitKind::filterApplied, {}, {}, {}, {}, {}, {}, "{}"),
      row(VisitKind::aboutPageOpened),
      row(VisitKind::videoPageTouched, {}, {}, {}, {}, {}, {}, "close"),
      row(VisitKind::galleryPage),
      row(VisitKind::galleryPage, {}, {}, {}, {}, {}, {}, "landscaping/12"),
      row(VisitKind::attractLoopStarted),
  };
  std::vector<VisitRow> rows = written();
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t at = 0; at < rows.size(); ++at) {
    EXPECT_GE(rows[at].atMs, before);
    EXPECT_LE(rows[at].atMs, after);
    EXPECT_EQ(rows[at].localTime,
              QDateTime::fromMSecsSinceEpoch(rows[at].atMs).toString("yyyy-MM-dd HH:mm:ss"));
    rows[at].atMs = 0;
    rows[at].localTime.clear();
    EXPECT_EQ(rows[at], expected[at]) << "row " << at;
  }
  // The database's own texts, which the report and other readers go by.
  SqliteDatabase db(path(), SqliteDatabase::Mode::ReadOnly);
  EXPECT_EQ(db.single("SELECT group_concat(kind || ':' || coalesce(opened_from, '-'), ' ') FROM visit_events"
                      " WHERE flat_id <> ''"),
            "card_opened:plan card_opened:list");
}

// A database another program wrote a kind or an origin into that this one
// does not know is refused whole, not read as something else.
TEST_F(VisitLogTest, AnUnknownKindOrOriginIsRefused) {
  struct Case {
    const char* kind;
    const char* openedFrom;
  };
  for (const Case& each : {Case{"card_opened", "plan"}, Case{"card_flipped", "plan"}, Case{"card_opened", "window"}}) {
    QFile::remove(path());
    {
      SqliteDatabase db(path(), SqliteDatabase::Mode::ReadWriteCreate);
      visit_table::create(db);
      SqliteStatement insert = db.prepare("INSERT INTO visit_events (at_ms, local_time, kind, flat_id, opened_from)"
                                          " VALUES (0, '2024-05-06 10:00:00', ?1, '7', ?2)");
      insert.bind(1, QString::fromLatin1(each.kind));
      insert.bind(2, QString::fromLatin1(each.openedFrom));
      insert.step();
    }
    SqliteDatabase db(path(), SqliteDatabase::Mode::ReadOnly);
    const bool known = std::string(each.kind) == "card_opened" && std::string(each.openedFrom) == "plan";
    if (known)
      EXPECT_EQ(visit_table::read(db).at(0).openedFrom, CardOrigin::plan);
    else
      EXPECT_THROW(visit_table::read(db), std::runtime_error) << each.kind << " " << each.openedFrom;
  }
}

TEST_F(VisitLogTest, RowsGoOutInBatchesWithoutWaitingForTheEnd) {
  VisitLog log(path());
  for (std::size_t touch = 0; touch < VisitLog::kBatchRows + 5; ++touch) log.listOpened();
  // A full batch goes at once, the rest after the batch interval.
  ASSERT_TRUE(test::waitUntil([&] { return count() >= static_cast<std::int64_t>(VisitLog::kBatchRows); }));
  ASSERT_TRUE(test::waitUntil([&] { return count() == static_cast<std::int64_t>(VisitLog::kBatchRows + 5); }, 5s));
}

// A disk that fills up while the kiosk records, and is freed: the rows of the
// full disk are dropped and counted, and the rows after it are written, with
// one line for each change. The retry interval is shortened here; the
// kiosk's is a minute.
TEST(VisitLogDiskTest, ResumesAfterAFullDiskIsFreedAndReportsTheRowsItDropped) {
  test::TmpfsMount disk(256 * 1024, false);
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  const QString path = disk.filePath(QStringLiteral("visits.sqlite"));
  const auto count = [&] {
    try {
      SqliteDatabase db(path, SqliteDatabase::Mode::ReadOnly);
      return db.single("SELECT count(*) FROM visit_events").toLongLong();
    } catch (const std::exception&) {
      return -1LL;
    }
  };
  test::LogCapture log;
  VisitLog visits(path, 300ms);
  ASSERT_TRUE(test::waitUntil([&] { return count() == 0; })) << "the database was never made";

  disk.fill();
  const auto failures = [&] { return log.messages().filter(QStringLiteral("[--- visit log ")); };
  int dropped = 0;
  // Each batch is a hundred rows, or what a second brings.
  while (failures().isEmpty() && dropped < 20 * static_cast<int>(VisitLog::kBatchRows)) {
    for (std::size_t row = 0; row < VisitLog::kBatchRows; ++row) visits.listOpened();
    dropped += static_cast<int>(VisitLog::kBatchRows);
    test::spin(50ms);
  }
  ASSERT_EQ(failures().size(), 1) << log.messages().join('\n').toStdString();
  EXPECT_TRUE(failures().first().contains("database or disk is full")) << failures().first().toStdString();
  const std::int64_t beforeFreed = count();
  // Rows of the full disk, handed over while it stays full.
  for (std::size_t row = 0; row < VisitLog::kBatchRows; ++row) visits.aboutPageOpened();
  test::spin(400ms);

  disk.free();
  test::spin(400ms);  // past the retry interval
  for (std::size_t row = 0; row < VisitLog::kBatchRows; ++row) visits.listOpened();
  const auto resumed = [&] { return log.messages().filter(QStringLiteral("recording again")); };
  ASSERT_TRUE(test::waitUntil([&] { return !resumed().isEmpty(); }, 5s)) << log.messages().join('\n').toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return count() == beforeFreed + static_cast<std::int64_t>(VisitLog::kBatchRows); }))
      << count();
  const std::int64_t lost = dropped + static_cast<std::int64_t>(VisitLog::kBatchRows) - beforeFreed;
  EXPECT_EQ(resumed().first(), QStringLiteral("visit log %1: recording again; %2 rows could not be written and were dropped")
                                   .arg(path)
                                   .arg(lost));
  EXPECT_EQ(failures().size(), 1) << "one line per failure, not one per batch";
}

// Killed while it writes, a few times over on the same file: the database
// checks whole each time, holds whole batches only, and takes more rows.
TEST_F(VisitLogTest, AKillDuringWritesLeavesAWholeDatabase) {
  std::int64_t rows = 0;
  for (int kill = 0; kill < 3; ++kill) {
    QProcess child;
    child.start(TOVAK_VISIT_LOG_WRITING_CHILD, {path()});
    ASSERT_TRUE(child.waitForStarted());
    const std::int64_t from = rows;
    ASSERT_TRUE(test::waitUntil([&] { return count() >= from + 5 * static_cast<std::int64_t>(VisitLog::kBatchRows); }, 20s))
        << "the child wrote " << count() - from << " rows";
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished());
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

    SqliteDatabase db(path(), SqliteDatabase::Mode::ReadWriteCreate);
    EXPECT_EQ(db.single("PRAGMA integrity_check"), "ok");
    rows = db.single("SELECT count(*) FROM visit_events").toLongLong();
    EXPECT_EQ(rows % static_cast<std::int64_t>(VisitLog::kBatchRows), 0) << "a batch cut short left " << rows << " rows";
  }
  {
    VisitLog log(path());
    log.aboutPageOpened();
  }
  EXPECT_EQ(count(), rows + 1);
}

}  // namespace
}  // namespace tovak
