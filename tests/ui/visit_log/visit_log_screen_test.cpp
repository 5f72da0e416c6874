// The visit log in the running kiosk (real window, off-screen, the demo
// sales server): a visitor's road leaves exactly its rows, in order; a
// database that cannot be opened or written is logged once and the kiosk
// goes on answering touches.

#include "support/kiosk_screen.h"

#include "routers/app_router.h"
#include "services/visit_log/visit_log.h"
#include "services/visit_log/visit_table.h"
#include "sqlite/sqlite_database.h"

#include "support/demo_server_thread.h"
#include "support/log_capture.h"
#include "support/tmpfs_mount.h"
#include "support/visit_log_fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace tovak {
namespace {

using namespace std::chrono_literals;

class VisitLogKiosk : public test::KioskScreen {
 protected:
  QString salesServerUrl() const override { return QStringLiteral("http://127.0.0.1:%1").arg(demo.port()); }
  QString moreEnv() const override {
    return QStringLiteral("VISIT_LOG=%1\nIDLE_VIDEO_SECONDS=%2\n").arg(visitLogPath).arg(idleSeconds);
  }

  // Waits for a visible item of that name on the top page.
  QQuickItem* onTop(const QString& name) {
    QQuickItem* item = nullptr;
    test::waitUntil([&] {
      const QStringList routes = routeNames();
      QQuickItem* page = routes.isEmpty() ? nullptr : find(QStringLiteral("page:") + routes.last());
      item = page ? find(name, page) : nullptr;
      return item && item->isVisible();
    });
    return item;
  }
  void touch(const QString& name) {
    QQuickItem* item = onTop(name);
    ASSERT_NE(item, nullptr) << "no " << name.toStdString() << " on the top page";
    tap(item);
  }

  // The rows written so far, without their times; none while the file cannot be read.
  std::vector<VisitRow> rows() const {
    std::vector<VisitRow> read;
    try {
      SqliteDatabase db(visitLogPath, SqliteDatabase::Mode::ReadOnly);
      read = visit_table::read(db);
    } catch (const std::exception&) {
      return {};
    }
    for (VisitRow& row : read) {
      row.atMs = 0;
      row.localTime.clear();
    }
    return read;
  }

  test::DemoServerThread demo;
  QTemporaryDir dir;
  QString visitLogPath = dir.filePath(QStringLiteral("visits.sqlite"));
  int idleSeconds = 0;
};

VisitRow expected(VisitKind kind, std::optional<std::int64_t> section = {}, std::optional<std::int64_t> floor = {}) {
  VisitRow row;
  row.kind = kind;
  row.section = section;
  row.floor = floor;
  // Demo floor ids carry their section's server number.
  if (section && floor)
    row.floorId = QString::number(demo::floorId(*section == 1 ? 1086 : 1085, static_cast<int>(*floor)));
  return row;
}

VisitRow expectedCard(std::int64_t flatId, std::int64_t number, CardOrigin from) {
  VisitRow row = expected(VisitKind::cardOpened);
  row.flatId = QString::number(flatId);
  row.flatNumber = number;
  row.openedFrom = from;
  return row;
}

VisitRow expectedDetail(VisitKind kind, const QString& detail) {
  VisitRow row = expected(kind);
  row.detail = detail;
  return row;
}

using VisitLogRoadTest = VisitLogKiosk;

TEST_F(VisitLogRoadTest, EachTouchOfAVisitorsRoadLeavesItsRowAndOnlyThat) {
  const demo::Floor* floor = demo.server().catalogue().findFloor(1085, demo::floorId(1085, 7));
  ASSERT_TRUE(floor && !floor->apartments.empty());
  const demo::Apartment& onPlan = *floor->apartments.front();

  struct Step {
    QString touch;
    std::optional<VisitRow> row;  // none: the touch leaves no row
  };
  // "details" is the list's first apartment: its row is known once its card opens.
  const std::vector<Step> road = {
      {"secondSectionButton", expected(VisitKind::sectionChosen, 2)},
      {"floorTile:5", expected(VisitKind::floorTileTouched, 2, 5)},
      {"floorTile:7", expected(VisitKind::floorTileTouched, 2, 7)},
      {"chooseFlat", expected(VisitKind::floorPlanOpened, 2, 7)},
      {"apartment:" + QString::number(onPlan.id), expectedCard(onPlan.id, onPlan.number, CardOrigin::plan)},
      {"cardBack", {}},
      {"planBack", {}},
      {"menuButton", {}},
      {"menuEntry:ApartmentSelectionRoute", expected(VisitKind::listOpened)},
      {"openFilter", {}},
      {"roomToggle:2", {}},
      {"filterApply", expectedDetail(VisitKind::filterApplied, R"({"rooms":["2"]})")},
      {"details", {}},
      {"cardBack", {}},
      {"searchMenuButton", {}},
      {"menuEntry:AboutProjectRoute", expected(VisitKind::aboutPageOpened)},
      {"aboutMenuButton", {}},
      {"menuEntry:MainRoute", {}},
      {"firstSectionButton", expected(VisitKind::sectionChosen, 1)},
  };
  std::vector<VisitRow> due;
  for (const Step& step : road) {
    if (step.touch == "details") {
      // The entry opens first, as a finger would open it, and scrolls into view.
      touch("expandButton");
      QQuickItem* details = onTop("details");
      ASSERT_NE(details, nullptr);
      test::spin(600ms);
      QMetaObject::invokeMethod(onTop("searchEntries"), "positionViewAtIndex", Q_ARG(int, 0), Q_ARG(int, 2));
      test::spin(100ms);
      tap(details);
      ASSERT_TRUE(test::waitUntil([&] { return routeNames().value(routeNames().size() - 1) == "ApartmentInfoRoute"; }));
      const RouteArgs& args = *root->router().stack().back().route.args;
      const QString flatId = dynamic_cast<const ApartmentInfoRouteArgs&>(args).flatId;
      const demo::Apartment* opened = demo.server().catalogue().findAvailable(flatId.toLongLong());
      ASSERT_NE(opened, nullptr) << flatId.toStdString();
      due.push_back(expectedCard(opened->id, opened->number, CardOrigin::list));
      continue;
    }
    touch(step.touch);
    if (step.row) due.push_back(*step.row);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(test::waitUntil([&] { return rows().size() >= due.size(); }, 5s)) << rows().size() << " rows";
  test::spin(VisitLog::kBatchInterval + 300ms);
  const std::vector<VisitRow> written = rows();
  ASSERT_EQ(written.size(), due.size());
  for (std::size_t at = 0; at < due.size(); ++at)
    EXPECT_EQ(written[at], due[at]) << "row " << at << ": " << visitKindName(written[at].kind).toStdString()
                                    << " where " << visitKindName(due[at].kind).toStdString() << " was due";
}

class VisitLogAttractLoopTest : public VisitLogKiosk {
 protected:
  VisitLogAttractLoopTest() { idleSeconds = 1; }
};

TEST_F(VisitLogAttractLoopTest, TheLoopStartingAndTheTouchesOnTheVideoPageAreRows) {
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"VideoPlayerRoute"}; }, 10s));
  // The video itself, away from the centre control.
  QQuickItem* video = onTop("videoView");
  ASSERT_NE(video, nullptr);
  const QPointF aside = video->mapToScene(QPointF(video->width() / 4, video->height() * 3 / 4));
  QTest::mouseClick(&view, Qt::LeftButton, {}, aside.toPoint());
  touch("centreControl");
  touch("videoClose");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MenuRoute"}; }));
  const std::vector<VisitRow> due = {expected(VisitKind::attractLoopStarted),
                                     expectedDetail(VisitKind::videoPageTouched, "video"),
                                     expectedDetail(VisitKind::videoPageTouched, "play_pause"),
                                     expectedDetail(VisitKind::videoPageTouched, "close")};
  ASSERT_TRUE(test::waitUntil([&] { return rows().size() >= due.size(); }, 5s));
  const std::vector<VisitRow> written = rows();
  EXPECT_EQ(std::vector<VisitRow>(written.begin(), written.begin() + 4), due);
  // Left alone on the menu, the kiosk starts its loop again.
  for (std::size_t at = due.size(); at < written.size(); ++at)
    EXPECT_EQ(written[at].kind, VisitKind::attractLoopStarted);
}

// A database the kiosk cannot open or write: how the test makes it, and
// SQLite's words for it in the one log line.
struct FailureCase {
  const char* name;
  const char* because;
  std::size_t tmpfsBytes = 0;  // 0: no file system of its own
  bool readOnly = false;
  bool fillAfterOpening = false;
  // Makes the file; what it hands back stays open while the test runs.
  std::function<std::unique_ptr<SqliteDatabase>(const QString& path)> prepare = {};
};

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

class VisitLogFailureTest : public VisitLogKiosk, public ::testing::WithParamInterface<FailureCase> {
 protected:
  VisitLogFailureTest() {
    if (GetParam().tmpfsBytes) {
      tmpfs = std::make_unique<test::TmpfsMount>(GetParam().tmpfsBytes, GetParam().readOnly);
      visitLogPath = tmpfs->filePath(QStringLiteral("visits.sqlite"));
    }
    if (GetParam().prepare) kept = GetParam().prepare(visitLogPath);
  }

  QStringList visitLogFailures() const {
    return log.messages().filter(QRegularExpression(QStringLiteral("^\\[--- visit log ")));
  }

  // Before the kiosk starts, so that a failure at its start is seen too.
  test::LogCapture log;
  std::unique_ptr<test::TmpfsMount> tmpfs;
  std::unique_ptr<SqliteDatabase> kept;
};

TEST_P(VisitLogFailureTest, IsLoggedOnceAndTheKioskGoesOn) {
  if (tmpfs && !tmpfs->mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  if (GetParam().fillAfterOpening) {
    ASSERT_TRUE(test::waitUntil([&] {
      try {
        SqliteDatabase db(visitLogPath, SqliteDatabase::Mode::ReadOnly);
        return db.single("SELECT count(*) FROM sqlite_master WHERE name = 'visit_events'") == "1";
      } catch (const std::exception&) {
        return false;
      }
    })) << "the kiosk never opened its database";
    tmpfs->fill();
  }
  touch("firstSectionButton");
  touch("floorTile:5");
  ASSERT_TRUE(test::waitUntil([&] { return !visitLogFailures().isEmpty(); }, 10s))
      << log.messages().join('\n').toStdString();
  const QString line = visitLogFailures().first();
  EXPECT_TRUE(line.contains(visitLogPath)) << line.toStdString();
  EXPECT_TRUE(line.contains(GetParam().because)) << line.toStdString();
  EXPECT_TRUE(line.endsWith("rows are dropped until it can be written, tried again at most every 60 s ---]"))
      << line.toStdString();

  // The touches after it are answered as ever, and write nothing more for a minute.
  const qsizetype before = lamps.received().size();
  touch("floorTile:7");
  lampDelayPasses();
  EXPECT_TRUE(test::waitUntil([&] { return lamps.received().mid(before).contains("F1007C1;\n"); }, 3s))
      << lamps.received().toStdString();
  // After the lamp: the floor plan's all-off drops a lamp still waiting.
  touch("chooseFlat");
  EXPECT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MainRoute", "SelectFlatRoute"}; }));
  test::spin(VisitLog::kBatchInterval + 500ms);
  EXPECT_EQ(visitLogFailures().size(), 1) << visitLogFailures().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Databases, VisitLogFailureTest,
    ::testing::Values(
        FailureCase{"ReadOnlyFolder", "unable to open database file", 64 * 1024, true},
        FailureCase{"FullDisk", "database or disk is full", 256 * 1024, false, true},
        FailureCase{"CorruptFile", "file is not a database", 0, false, false,
                    [](const QString& path) {
                      QFile file(path);
                      file.open(QIODevice::WriteOnly);
                      for (int line = 0; line < 200; ++line) file.write("not a database, a note someone saved here\n");
                      return std::unique_ptr<SqliteDatabase>();
                    }},
        FailureCase{"LockedByAnotherProgram", "database is locked", 0, false, false,
                    [](const QString& path) {
                      // Another program keeps a write transaction open for as long as the test runs.
                      auto holder = std::make_unique<SqliteDatabase>(path, SqliteDatabase::Mode::ReadWriteCreate);
                      holder->single("PRAGMA journal_mode=WAL");
                      visit_table::create(*holder);
                      holder->execute("BEGIN EXCLUSIVE");
                      return holder;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovak
