// `tovakctl server` end to end: the staff's probe against the demo sales
// server started as its own program, and against a server that is gone.

#include "support/demo_server_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace tovak {
namespace {

QString dist() { return qEnvironmentVariable("TOVAK_DIST_DIR"); }

const std::vector<std::string> kRequests = {
    "getHouse",
    "getFloorsData",
    "getAppartamentsFloorByIdFloor",
    "getFloorsData",
    "getAppartamentsFloorByIdFloor",
    "getAllSections",
    "getFlatNewById",
    "getApartmentFilter",
    "getFilterData",
};

using test::DemoServerProcess;

// The defaults describe a run that failed, so a field left unset can't look like success.
struct ProbeRun {
  bool finished = false;
  QProcess::ExitStatus status = QProcess::CrashExit;
  int exitCode = -1;
  std::vector<nlohmann::json> lines;
  QString errors;
};

// Writes a configuration for the given server, runs the probe with it and parses its output. The
// folder is a local variable, so the file exists until the process has ended and is then removed.
ProbeRun probe(const QString& baseUrl) {
  QTemporaryDir dir;
  const QString env = dir.filePath(".env");
  QFile file(env);
  file.open(QIODevice::WriteOnly);
  file.write(("BASE_URL=" + baseUrl + "\nNAME_PORT=\n").toUtf8());
  file.close();

  QProcess process;
  process.start(dist() + "/tovakctl", {"server", "--env", env});
  ProbeRun run;
  run.finished = process.waitForFinished(60000);
  run.status = process.exitStatus();
  run.exitCode = process.exitCode();
  run.errors = QString::fromUtf8(process.readAllStandardError());
  // The line feed at the end leaves an empty piece, which is skipped. The rest must be JSON:
  // parse() throws on other text, so stray output fails the test.
  for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
    if (!line.trimmed().isEmpty()) run.lines.push_back(nlohmann::json::parse(line.toStdString()));
  return run;
}

std::vector<std::string> requestNames(const ProbeRun& run) {
  std::vector<std::string> names;
  // A line without "request" gives an empty name and stays in the list, so it breaks the
  // comparison with kRequests instead of vanishing.
  for (const nlohmann::json& line : run.lines) names.push_back(line.value("request", ""));
  return names;
}

// Checks each line for a result that is not empty, then checks that the requests build on one
// another: an id found by one answer must be the one asked for by the next.
TEST(ServerProbeTest, AgainstTheDemoServerEveryRequestHoldsRecords) {
  DemoServerProcess server;
  ASSERT_FALSE(server.baseUrl().isEmpty()) << "the demo server named no address";

  const ProbeRun run = probe(server.baseUrl());
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, QProcess::NormalExit);
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_EQ(requestNames(run), kRequests);
  for (const nlohmann::json& line : run.lines) {
    // Names the request in a failure message, since the checks in this loop are the same for all
    // the lines.
    SCOPED_TRACE(line.value("request", ""));
    EXPECT_FALSE(line.contains("error")) << line.dump();
    ASSERT_TRUE(line.contains("result"));
    const nlohmann::json& result = line["result"];
    EXPECT_TRUE(result.is_array() || result.is_object()) << result.type_name();
    EXPECT_FALSE(result.empty());
  }
  // Stops the test here if lines are missing; indexing a vector past its end would be undefined
  // behaviour.
  ASSERT_EQ(run.lines.size(), kRequests.size());
  EXPECT_EQ(run.lines[1]["section"], "Sections.first");
  // The first floor listed with apartments on sale: their records are read too.
  const nlohmann::json& floors = run.lines[1]["result"];
  // With flat counts of 0, 0 and 3 this finds the third floor, and the next request must carry
  // that floor's id. A floor without apartments would make the check on flat_set meaningless.
  const auto withFlats = std::find_if(floors.begin(), floors.end(),
                                      [](const nlohmann::json& floor) { return floor["flat_count"].get<int>() > 0; });
  ASSERT_NE(withFlats, floors.end());
  EXPECT_EQ(run.lines[2]["idFloor"], (*withFlats)["id"]);
  EXPECT_FALSE(run.lines[2]["result"]["flat_set"].empty());
  // The request's parameter is text while the record's id is a number, so 7 has to be turned into
  // "7" before comparing. The line below compares two numbers and needs no such step.
  EXPECT_EQ(run.lines[6]["flatId"], std::to_string(run.lines[5]["result"][0]["id"].get<std::int64_t>()));
  EXPECT_EQ(run.lines[6]["result"]["id"], run.lines[5]["result"][0]["id"]);
  EXPECT_GE(run.lines[8]["result"]["facets"].size(), 18u);
}

TEST(ServerProbeTest, AgainstAStoppedServerEveryRequestIsAnErrorLine) {
  DemoServerProcess server;
  ASSERT_FALSE(server.baseUrl().isEmpty()) << "the demo server named no address";
  // Stopped only after it has named its address, so the probe is sent to a place where a server
  // really was.
  server.stop();

  const ProbeRun run = probe(server.baseUrl());
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, QProcess::NormalExit);
  EXPECT_EQ(run.exitCode, 1);
  // One failure must not end the probe: all nine lines are still printed, even for the requests
  // that would have taken an id from an earlier answer.
  EXPECT_EQ(requestNames(run), kRequests);
  for (const nlohmann::json& line : run.lines) {
    EXPECT_FALSE(line.contains("result")) << line.dump();
    ASSERT_TRUE(line.contains("error")) << line.dump();
    EXPECT_FALSE(line["error"].get<std::string>().empty());
  }
  // The kiosk's own log lines for the failed requests.
  EXPECT_TRUE(run.errors.contains("[--- HttpError")) << run.errors.toStdString();
}

TEST(ServerProbeTest, ABaseAddressWithoutSchemeSendsNothing) {
  const ProbeRun run = probe("sales.example.ru");
  ASSERT_TRUE(run.finished);
  // Status 2 sets a wrong configuration apart from a server that doesn't answer, which gives 1. No
  // line is printed, because the address is refused before the first request, and the message
  // names the setting to correct.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.lines.empty());
  EXPECT_TRUE(run.errors.contains("BASE_URL")) << run.errors.toStdString();
}

}  // namespace
}  // namespace tovak
