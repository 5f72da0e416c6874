// `tovakctl plan URL` end to end: a demo server plan restyled on standard
// output, and every failure of the conversion as one log line on standard
// error with exit status 1.

#include "support/demo_server_process.h"

#include "support/loopback_server.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tovak {
namespace {

QString dist() { return qEnvironmentVariable("TOVAK_DIST_DIR"); }

struct CommandRun {
  int exitCode = -1;
  QByteArray out;
  QString errors;
};

CommandRun tovakctl(const QStringList& arguments) {
  QProcess process;
  process.start(dist() + "/tovakctl", arguments);
  process.waitForFinished(30000);
  CommandRun run;
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput();
  run.errors = QString::fromUtf8(process.readAllStandardError());
  return run;
}

using test::DemoServerProcess;

TEST(PlanCommand, ADemoPlanIsPrintedRestyled) {
  DemoServerProcess server;
  ASSERT_FALSE(server.baseUrl().isEmpty());
  const CommandRun run = tovakctl({"plan", server.baseUrl() + "/plans/50001.svg"});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_TRUE(run.out.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<svg ")) << run.out.left(200).toStdString();
  EXPECT_FALSE(run.out.contains("<style")) << "the rules are inline now";
  EXPECT_FALSE(run.out.contains("class=\"st")) << "every grouped shape lost its class";
  EXPECT_TRUE(run.out.contains("style=\"fill:none;stroke:#3C3C3B;stroke-width:10;stroke-miterlimit:10;\""));
  EXPECT_FALSE(run.out.contains("id=\"Unnamed_Pattern\"")) << "the single-child pattern is gone";
  EXPECT_TRUE(run.out.contains("id=\"Parquet\""));
  EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
}

struct FailureRow {
  const char* name;
  test::CannedResponse answer;  // status 0: nobody listens
  const char* logged;
};

void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.name; }

class PlanCommandFailure : public ::testing::TestWithParam<FailureRow> {};

TEST_P(PlanCommandFailure, ExitsOneWithTheLogLineOnStandardError) {
  test::LoopbackServer server;
  QString url = QString::fromStdString(server.baseUrl()) + "/plan.svg";
  if (GetParam().answer.status == 0)
    url = "http://127.0.0.1:1/plan.svg";
  else
    server.answer("/plan.svg", GetParam().answer);
  const CommandRun run = tovakctl({"plan", url});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.isEmpty());
  const QStringList lines = run.errors.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 1) << run.errors.toStdString();
  EXPECT_TRUE(lines.front().contains(QRegularExpression("\\[--- .+ ---\\]$"))) << lines.front().toStdString();
  EXPECT_TRUE(lines.front().contains(GetParam().logged)) << lines.front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PlanCommandFailure,
    ::testing::Values(FailureRow{"Unreachable", {0, ""}, "connection error"},
                      FailureRow{"NotFound", {404, "missing", "text/plain"}, "status 404"},
                      FailureRow{"NoContent", {204, ""}, "the plan is empty"},
                      FailureRow{"NotXml", {200, "Service unavailable", "text/plain"}, "text outside"},
                      FailureRow{"NoStyleElement", {200, "<svg><g/></svg>", "image/svg+xml"}, "no style element"},
                      FailureRow{"RuleWithoutABrace", {200, "<svg><style>\t.a{A}\t.b fill:red;</style></svg>",
                                                       "image/svg+xml"},
                                 "without a brace"}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovak
