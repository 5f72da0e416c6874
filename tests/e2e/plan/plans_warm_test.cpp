// `tovakctl plans warm` end to end against the demo sales server: every
// plan it lists in the kiosk's store at each of the kiosk's sizes, one
// summary line, exit status 0; a plan that fails is listed and makes it 1.

#include "native/build_kind.h"
#include "support/demo_server_process.h"
#include "support/loopback_server.h"
#include "support/samples.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tovak {
namespace {

QString dist() { return qEnvironmentVariable("TOVAK_DIST_DIR"); }

// Every plan of the demo at three sizes takes some 40 s in a plain build and
// several times that with the sanitizers.
constexpr int kWarmLimitMs = native::kAddressSanitizer ? 1'200'000 : 300'000;

struct WarmRun {
  bool finished = false;
  int exitCode = -1;
  QString out;
  QString errors;
};

// With a .env of its own: the server, and the store in `store`.
WarmRun warm(const QString& baseUrl, const QString& store, const QStringList& more = {}) {
  QTemporaryDir folder;
  QFile env(folder.filePath(".env"));
  env.open(QIODevice::WriteOnly);
  env.write(("BASE_URL=" + baseUrl + "\nNAME_PORT=\nPLANS_AHEAD=1\nPLAN_STORE=" + store + "\n").toUtf8());
  env.close();
  QProcess process;
  process.start(dist() + "/tovakctl", QStringList{"plans", "warm", "--env", env.fileName()} + more);
  const bool finished = process.waitForFinished(kWarmLimitMs);
  if (!finished) {
    process.kill();
    process.waitForFinished(5000);
  }
  return {finished, finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

int entries(const QString& store) { return QDir(store).entryList({"*.plan"}, QDir::Files).size(); }

TEST(PlansWarm, EveryPlanOfTheDemoIsStoredAtEachSize) {
  test::DemoServerProcess demo;
  ASSERT_FALSE(demo.baseUrl().isEmpty());
  QTemporaryDir store;
  const WarmRun run = warm(demo.baseUrl(), store.path(), {"--pace", "0"});
  ASSERT_TRUE(run.finished) << "not done within " << kWarmLimitMs / 1000 << " s: " << run.out.toStdString();
  ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.errors.toStdString();
  const QRegularExpressionMatch summary =
      QRegularExpression("^plans warm: (\\d+) plans, (\\d+) drawn, 0 unchanged, 0 failed; the store holds [0-9.]+ MB in "
                         "\\S+ \\(\\d+ s\\)$",
                         QRegularExpression::MultilineOption)
          .match(run.out);
  ASSERT_TRUE(summary.hasMatch()) << run.out.toStdString();
  const int plans = summary.captured(1).toInt();
  EXPECT_GT(plans, 50) << "more than the first page";
  EXPECT_EQ(summary.captured(2).toInt(), plans);
  // The card's, a folded and an open list entry's, at 1920 x 1080.
  EXPECT_EQ(entries(store.path()), 3 * plans);
  EXPECT_EQ(QDir(store.filePath("index")).entryList(QDir::Files).size(), 3 * plans);
  EXPECT_TRUE(QFile::exists(store.filePath("index")));
}

TEST(PlansWarm, APlanThatFailsIsListedAndEndsWithStatusOne) {
  test::LoopbackServer server;
  nlohmann::json results = nlohmann::json::array();
  for (const char* plan : {"/good.svg", "/gone.svg"}) {
    nlohmann::json flat = test::sample("flat.json");
    flat["big_layout"] = server.baseUrl() + plan;
    results.push_back(flat);
  }
  server.answer("/api/flats", {200, nlohmann::json{{"count", 2}, {"next", nullptr}, {"previous", nullptr},
                                                   {"results", results}}.dump()});
  server.answer("/good.svg", {200, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"5\" "
                                   "height=\"5\"/></svg>",
                              "image/svg+xml"});
  server.answer("/gone.svg", {404, "{}"});
  QTemporaryDir store;
  const WarmRun run = warm(QString::fromStdString(server.baseUrl()), store.path(), {"--pace", "0"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.contains("plans warm: 2 plans, 1 drawn, 0 unchanged, 1 failed")) << run.out.toStdString();
  EXPECT_TRUE(run.errors.contains(QString::fromStdString("failed: " + server.baseUrl() + "/gone.svg: "))) << run.errors.toStdString();
  EXPECT_EQ(entries(store.path()), 3);
}

TEST(PlansWarm, WithoutPlansAheadTheKioskKeepsNoPlansAndItSaysSo) {
  QTemporaryDir folder;
  QFile env(folder.filePath(".env"));
  env.open(QIODevice::WriteOnly);
  env.write("BASE_URL=http://127.0.0.1:9\nNAME_PORT=\n");
  env.close();
  QProcess process;
  process.start(dist() + "/tovakctl", {"plans", "warm", "--env", env.fileName()});
  process.waitForFinished(30000);
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_TRUE(process.readAllStandardError().contains("PLANS_AHEAD is not on"));
}

}  // namespace
}  // namespace tovak
