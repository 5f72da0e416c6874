// `tovakctl plan URL` end to end: a demo server plan restyled on standard
// output, and every failure of the conversion as one log line on standard
// error with exit status 1.

#include "support/demo_server_process.h"

#include "support/loopback_server.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tovak {
namespace {

// Read when the tests run, so the variable has to be set for them; it names the folder that holds
// tovakctl.
QString dist() { return qEnvironmentVariable("TOVAK_DIST_DIR"); }

struct CommandRun {
  int exitCode = -1;
  QByteArray out;
  QString errors;
};

// Runs the command to its end with the two channels kept apart: the tests need to see that a plan
// goes to standard output alone and a failure to standard error alone. A crash is reported as -1.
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

// The checks follow one plan through the restyling: the style sheet is gone, its rules stand in
// style attributes, the classes that pointed to it are removed, and a named pattern is still
// there.
TEST(PlanCommand, ADemoPlanIsPrintedRestyled) {
  DemoServerProcess server;
  ASSERT_FALSE(server.baseUrl().isEmpty());
  const CommandRun run = tovakctl({"plan", server.baseUrl() + "/plans/50001.svg"});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  // The root element must follow the XML declaration directly, with nothing in between.
  EXPECT_TRUE(run.out.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<svg ")) << run.out.left(200).toStdString();
  EXPECT_FALSE(run.out.contains("<style")) << "the rules are inline now";
  EXPECT_FALSE(run.out.contains("class=\"st")) << "every grouped shape lost its class";
  EXPECT_TRUE(run.out.contains("style=\"fill:none;stroke:#3C3C3B;stroke-width:10;stroke-miterlimit:10;\""));
  EXPECT_FALSE(run.out.contains("id=\"Unnamed_Pattern\"")) << "the single-child pattern is gone";
  EXPECT_TRUE(run.out.contains("id=\"Parquet\""));
  EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
}

// One way for the conversion to fail: what the server answers, and a piece of text the log line
// must then contain.
struct FailureRow {
  const char* name;
  test::CannedResponse answer;  // status 0: nobody listens
  const char* logged;
};

// GoogleTest finds this by its name and prints the row's name with it; without it a failure would
// show the row as raw bytes.
void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.name; }

class PlanCommandFailure : public ::testing::TestWithParam<FailureRow> {};

TEST_P(PlanCommandFailure, ExitsOneWithTheLogLineOnStandardError) {
  test::LoopbackServer server;
  QString url = QString::fromStdString(server.baseUrl()) + "/plan.svg";
  // A canned answer can't express a refused connection, so status 0 selects an address on port 1
  // of the loopback instead of the test's server.
  if (GetParam().answer.status == 0)
    url = "http://127.0.0.1:1/plan.svg";
  else
    server.answer("/plan.svg", GetParam().answer);
  const CommandRun run = tovakctl({"plan", url});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.isEmpty());
  const QStringList lines = run.errors.trimmed().split('\n');
  // Empty output also splits into one, empty, line. It passes this check and is caught by the
  // pattern below.
  ASSERT_EQ(lines.size(), 1) << run.errors.toStdString();
  EXPECT_TRUE(lines.front().contains(QRegularExpression("\\[--- .+ ---\\]$"))) << lines.front().toStdString();
  EXPECT_TRUE(lines.front().contains(GetParam().logged)) << lines.front().toStdString();
}

// The rows go from no connection, through an error status and a success without a body, to a body
// that is not XML. Each name becomes the end of a test's name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, PlanCommandFailure,
    ::testing::Values(FailureRow{"Unreachable", {0, ""}, "connection error"},
                      FailureRow{"NotFound", {404, "missing", "text/plain"}, "status 404"},
                      FailureRow{"NoContent", {204, ""}, "the plan is empty"},
                      FailureRow{"NotXml", {200, "Service unavailable", "text/plain"}, "text outside"}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

TEST(PlanCommand, APlanIsDrawnAsTheKioskDrawsItIntoAPng) {
  DemoServerProcess server;
  ASSERT_FALSE(server.baseUrl().isEmpty());
  QTemporaryDir folder;
  const QString png = folder.filePath("plan.png");
  // --env is taken wherever it stands, though drawing a plan reads no configuration.
  const CommandRun run = tovakctl({"--env", "/nonexistent/.env", "plan", server.baseUrl() + "/plans/50001.svg", "--png",
                                   png, "--size", "400x400"});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_TRUE(run.out.isEmpty());
  const QImage picture(png);
  ASSERT_FALSE(picture.isNull());
  // The size is a box to fit into, not the size of the picture: a plan with sides 4 to 3 would
  // come out as 400 by 300. This plan is not square, so its shorter side must stay below 400.
  EXPECT_EQ(std::max(picture.width(), picture.height()), 400) << "as large as fits, its shape kept";
  EXPECT_LT(std::min(picture.width(), picture.height()), 400);
  // Walls in their colour: the restyled classes were drawn.
  int walls = 0;
  // Counts opaque pixels of exactly #3C3C3B, the stroke colour the first test finds in the
  // restyled text. Blended pixels at the edge of a line don't count, so the number comes from the
  // full strokes.
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) walls += picture.pixelColor(x, y) == QColor(0x3C, 0x3C, 0x3B);
  EXPECT_GT(walls, 1000);
}

// The answer has status 200, an SVG content type and well-formed markup, so what gives it away is
// its content. The failure has to come from the drawing step, as the name in the log line shows.
TEST(PlanCommand, APlanTheRendererRefusesIsOneLogLineAndNoFile) {
  test::LoopbackServer server;
  server.answer("/plan.svg", test::CannedResponse{200, "<html><body>not a plan</body></html>", "image/svg+xml"});
  QTemporaryDir folder;
  const CommandRun run =
      tovakctl({"plan", QString::fromStdString(server.baseUrl()) + "/plan.svg", "--png", folder.filePath("plan.png")});
  EXPECT_EQ(run.exitCode, 1);
  const QStringList lines = run.errors.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 1) << run.errors.toStdString();
  EXPECT_TRUE(lines.front().contains(QRegularExpression("^.*\\[--- PlanDrawingError: .+ ---\\]$"))) << lines.front().toStdString();
  // A failed drawing must not leave an empty or partial picture that a later step could take for a
  // plan.
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("plan.png")));
}

TEST(PlanCommand, WrongArgumentsAreAUsageError) {
  // In turn: no address, a size without a picture, a size that is not WIDTHxHEIGHT, --png without
  // a file name, and two addresses.
  for (const QStringList& arguments : {QStringList{"plan"}, QStringList{"plan", "http://a/b.svg", "--size", "10x10"},
                                       QStringList{"plan", "http://a/b.svg", "--png", "x.png", "--size", "10"},
                                       QStringList{"plan", "http://a/b.svg", "--png"},
                                       QStringList{"plan", "http://a/b.svg", "http://a/c.svg"}}) {
    const CommandRun run = tovakctl(arguments);
    // Status 2 keeps a wrong call apart from a plan that failed, which ends with 1.
    EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(run.errors.startsWith("usage: tovakctl plan")) << run.errors.toStdString();
  }
}

}  // namespace
}  // namespace tovak
