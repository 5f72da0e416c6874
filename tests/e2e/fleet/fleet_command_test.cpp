// `tovakctl fleet` against a real mosquitto broker on loopback (TLS, the
// package's ACL, the staff's own certificate) and two kiosks, each the
// kiosk's own fleet code in a process of its own: status and its exit
// status, a command's exact bytes on that kiosk's lamp line, a refusal, a
// screenshot, and the collector killed while the kiosks publish.

#include "services/visit_log/visit_table.h"
#include "sqlite/sqlite_database.h"
#include "stats/reports.h"
#include "stats/stats_tables.h"

#include "support/device_server.h"
#include "support/event_loop.h"
#include "support/mosquitto_broker.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <set>
#include <signal.h>

namespace tovak {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

class FleetCommandTest : public ::testing::Test {
 protected:
  struct Result {
    int status = -1;
    QString out, err;
  };

  // A kiosk of the fleet, recording a visit row every `pace` ms (none: no visit log).
  void startKiosk(const QString& id, int pace = 0) {
    const QString folder = dir.filePath(id);
    QDir().mkpath(folder);
    QFile env(folder + "/.env");
    env.open(QIODevice::WriteOnly);
    env.write((broker.kioskEnv(id) + QStringLiteral("NAME_PORT=%1\n").arg(lamps[id].name()) +
               (pace > 0 ? QStringLiteral("VISIT_LOG=%1/visits.sqlite\n").arg(folder) : QString()))
                  .toUtf8());
    env.close();
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{folder + "/.env"};
    if (pace > 0) arguments << "--pace" << QString::number(pace);
    process->start(QStringLiteral(TOVAK_FLEET_CHILD), arguments);
    ASSERT_TRUE(process->waitForStarted());
    ASSERT_TRUE(test::waitUntil([&] { return process->readAllStandardOutput().contains("started"); }, 10s));
    kiosks[id] = std::move(process);
  }

  // tovakctl with the staff's .env, the event loop running meanwhile (the
  // kiosks answer from it).
  Result tovakctl(const QStringList& arguments, std::chrono::milliseconds within = 30s) {
    QFile env(dir.filePath("staff.env"));
    env.open(QIODevice::WriteOnly);
    env.write(QStringLiteral("FLEET_BROKER=%1\nFLEET_CA=%2\nFLEET_CERT=%3\nFLEET_KEY=%4\n")
                  .arg(broker.tlsUrl(), broker.caFile(), broker.certFile("tovak-staff"), broker.keyFile("tovak-staff"))
                  .toUtf8());
    env.close();
    QProcess process;
    process.start(QStringLiteral(TOVAKCTL), QStringList{"--env", dir.filePath("staff.env")} + arguments);
    EXPECT_TRUE(test::waitUntil([&] { return process.state() == QProcess::NotRunning; }, within))
        << arguments.join(' ').toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
  }

  Json statusJson() {
    const Result status = tovakctl({"fleet", "status", "--json", "--wait", "2"});
    try {
      return Json::parse(status.out.toStdString());
    } catch (const std::exception&) {
      ADD_FAILURE() << status.out.toStdString() << status.err.toStdString();
      return Json::array();
    }
  }
  static Json row(const Json& status, const char* id) {
    for (const Json& each : status)
      if (each["id"] == id) return each;
    return Json();
  }

  QTemporaryDir dir;
  test::MosquittoBroker broker{{"office-1", "office-2"}};
  std::map<QString, test::DeviceServer> lamps;
  std::map<QString, std::unique_ptr<QProcess>> kiosks;
};

TEST_F(FleetCommandTest, StatusShowsEachKioskAndItsExitStatusFollowsTheirState) {
  startKiosk("office-1");
  startKiosk("office-2");
  test::BrokerWatch watch(broker);
  ASSERT_TRUE(test::waitUntil([&] { return watch.on("tovak/office-2/state").size() >= 1; }, 10s));

  Json status = statusJson();
  EXPECT_EQ(row(status, "office-1")["state"], "ready") << status.dump();
  EXPECT_EQ(row(status, "office-2")["state"], "ready");
  EXPECT_EQ(tovakctl({"fleet", "status"}).status, 0);

  // Killed: the broker's will says lost, and lost sorts first.
  ::kill(static_cast<pid_t>(kiosks["office-2"]->processId()), SIGKILL);
  ASSERT_TRUE(test::waitUntil([&] { return watch.on("tovak/office-2/state").last() == "lost"; }, 46s));
  const Result afterKill = tovakctl({"fleet", "status"});
  EXPECT_EQ(afterKill.status, 1) << afterKill.out.toStdString();
  EXPECT_TRUE(afterKill.out.section('\n', 1, 1).startsWith("office-2")) << afterKill.out.toStdString();
  EXPECT_EQ(row(statusJson(), "office-2")["state"], "lost");

  // Ready, but its last health four minutes old: silent.
  const QString fourMinutesAgo = QDateTime::currentDateTime().addSecs(-240).toOffsetFromUtc(0).toString(Qt::ISODate);
  ASSERT_EQ(watch.publish("tovak/office-9/state", "ready", true), 0);
  ASSERT_EQ(watch.publish("tovak/office-9/health", QStringLiteral(R"({"at":"%1"})").arg(fourMinutesAgo).toUtf8(), true), 0);
  EXPECT_EQ(row(statusJson(), "office-9")["state"], "silent");

  // Forgotten: out of service, nothing of it shows.
  EXPECT_EQ(tovakctl({"fleet", "forget", "office-9"}).status, 0);
  EXPECT_TRUE(row(statusJson(), "office-9").is_null());
}

TEST_F(FleetCommandTest, NoKioskOnTheBrokerIsExitStatusThree) {
  const Result status = tovakctl({"fleet", "status", "--wait", "1"});
  EXPECT_EQ(status.status, 3) << status.out.toStdString();
}

TEST_F(FleetCommandTest, LightGivesItsBytesOnThatKiosksLineAndARefusalItsReason) {
  startKiosk("office-1");
  startKiosk("office-2");
  const Result lit = tovakctl({"fleet", "light", "office-1", "--apartment", "107"});
  EXPECT_EQ(lit.status, 0) << lit.err.toStdString();
  EXPECT_TRUE(test::waitUntil([&] { return lamps["office-1"].received() == "F999C0;\nF107C1;\n"; }, 3s))
      << lamps["office-1"].received().toStdString();
  EXPECT_EQ(tovakctl({"fleet", "light", "office-2", "--section", "2", "--floor", "7"}).status, 0);
  EXPECT_TRUE(test::waitUntil([&] { return lamps["office-2"].received() == "F999C0;\nF2007C1;\n"; }, 3s));
  EXPECT_EQ(lamps["office-1"].received(), "F999C0;\nF107C1;\n") << "only the kiosk named";

  const Result refused = tovakctl({"fleet", "light", "office-1", "--apartment", "999"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.err.contains("no such lamp")) << refused.err.toStdString();
  EXPECT_EQ(tovakctl({"fleet", "all-off", "office-1"}).status, 0);
  EXPECT_TRUE(test::waitUntil([&] { return lamps["office-1"].received().endsWith("F107C1;\nF999C0;\n"); }, 3s));
}

TEST_F(FleetCommandTest, AScreenshotIsWrittenAsAPng) {
  startKiosk("office-1");
  const QString file = dir.filePath("shot.png");
  const Result shot = tovakctl({"fleet", "screenshot", "office-1", "-o", file});
  ASSERT_EQ(shot.status, 0) << shot.err.toStdString();
  const QImage picture(file);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(320, 180));
  EXPECT_EQ(picture.pixelColor(160, 90), QColor(Qt::darkBlue));
}

// The collector killed while the kiosks publish, and started again: every
// row of both kiosks' own logs stored once; and the report over the
// collection is the report over the kiosks' own rows, figure by figure.
TEST_F(FleetCommandTest, TheCollectorKilledWhileKiosksPublishStoresEveryRowOnce) {
  const QString collection = dir.filePath("collected.sqlite");
  QProcess collector;
  const auto startCollector = [&] {
    collector.start(QStringLiteral(TOVAKCTL), {"--env", dir.filePath("staff.env"), "fleet", "collect", collection});
    ASSERT_TRUE(collector.waitForStarted());
  };
  tovakctl({"fleet", "status", "--wait", "0"});  // writes the staff's .env
  startCollector();
  ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(collection); }, 10s));
  test::spin(1s);  // its session at the broker, subscribed
  startKiosk("office-1", 40);
  startKiosk("office-2", 60);
  const auto collected = [&] {
    try {
      SqliteDatabase db(collection, SqliteDatabase::Mode::ReadOnly);
      return db.single("SELECT count(*) FROM collected_visits").toLongLong();
    } catch (const std::exception&) {
      return 0ll;
    }
  };
  ASSERT_TRUE(test::waitUntil([&] { return collected() > 20; }, 20s));
  ::kill(static_cast<pid_t>(collector.processId()), SIGKILL);
  collector.waitForFinished();
  test::spin(2s);  // the kiosks go on publishing: the broker keeps it for the collector's session
  startCollector();
  test::spin(2s);
  // The kiosks stop recording and end cleanly once every row is acknowledged.
  std::map<QString, std::vector<VisitRow>> own;
  std::set<std::string> ownIds;
  for (auto& [id, process] : kiosks) {
    const QString log = dir.filePath(id + "/visits.sqlite");
    ::kill(static_cast<pid_t>(process->processId()), SIGUSR1);
    // The last rows gathered reach the log within its batch interval.
    test::spin(1500ms);
    ASSERT_TRUE(test::waitUntil([&] {
      try {
        SqliteDatabase db(log, SqliteDatabase::Mode::ReadOnly);
        return db.single("SELECT count(*) FROM visit_events WHERE sent = 0") == "0";
      } catch (const std::exception&) {
        return false;
      }
    }, 60s)) << id.toStdString() << ": rows left unsent";
  }
  for (auto& [id, process] : kiosks) {
    process->terminate();
    ASSERT_TRUE(process->waitForFinished(10000));
    SqliteDatabase db(dir.filePath(id + "/visits.sqlite"), SqliteDatabase::Mode::ReadOnly);
    own[id] = visit_table::read(db);
    const QString prefix = id + ":" + visit_table::logId(db) + ":";
    SqliteStatement ids = db.prepare("SELECT id FROM visit_events");
    while (ids.step()) ownIds.insert((prefix + QString::number(ids.integer(0))).toStdString());
  }
  ASSERT_TRUE(test::waitUntil([&] { return collected() == static_cast<long long>(ownIds.size()); }, 30s))
      << collected() << " of " << ownIds.size();
  collector.terminate();
  collector.waitForFinished(10000);

  SqliteDatabase db(collection, SqliteDatabase::Mode::ReadOnly);
  std::set<std::string> stored;
  SqliteStatement select = db.prepare("SELECT row_id FROM collected_visits");
  while (select.step()) EXPECT_TRUE(stored.insert(select.text(0).toStdString()).second) << "twice";
  EXPECT_EQ(stored, ownIds);

  // The report over the collection, against the same figures computed from the kiosks' own rows.
  std::vector<VisitRow> rows;
  std::vector<std::size_t> starts;
  for (const auto& [id, kioskRows] : own) {
    starts.push_back(rows.size());
    rows.insert(rows.end(), kioskRows.begin(), kioskRows.end());
  }
  std::vector<stats::StatsTable> expected = stats::statsTables(rows, starts);
  expected.insert(expected.begin() + 1, stats::kiosksTable(own));
  const Result report = tovakctl({"stats", "--db", collection, "--csv", dir.filePath("csv")});
  ASSERT_EQ(report.status, 0) << report.err.toStdString();
  for (const stats::StatsTable& table : expected) {
    QFile csv(dir.filePath("csv/" + table.name + ".csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << table.name.toStdString();
    EXPECT_EQ(QString::fromUtf8(csv.readAll()), stats::csvText(table)) << table.name.toStdString();
  }
}

}  // namespace
}  // namespace tovak
