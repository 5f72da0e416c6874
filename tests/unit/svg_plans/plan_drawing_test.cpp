// Plans drawn by the kiosk's plan drawing: the real renderer program on
// worker lanes, results handed back on the UI thread, a drawing that takes
// too long given up with its renderer stopped, a renderer that dies replaced,
// nothing delivered to a view that no longer waits, and the bundle's fonts
// offered to plan text.

#include "svg/plan_drawing.h"

#include "services/converter_svg_to_png/plan_drawing_options.h"

#include "support/event_loop.h"
#include "support/renderer_processes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace tovak {
namespace {

using namespace std::chrono_literals;

QString bundle() { return qEnvironmentVariable("TOVAK_DIST_DIR") + "/data/bundle"; }

PlanDrawing::Options options(int lanes = 2, std::chrono::milliseconds timeLimit = 5s) {
  PlanDrawing::Options options = planDrawingOptions(bundle());
  options.renderer.lanes = lanes;
  options.renderer.timeLimit = timeLimit;
  return options;
}

const QByteArray kRed = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\">"
                        "<rect width=\"200\" height=\"100\" fill=\"#FF0000\"/></svg>";

// Many elements each with a large blur: minutes of librsvg's time.
QByteArray endlessPlan() {
  QByteArray shapes;
  for (int index = 0; index < 2000; ++index)
    shapes += "<rect x=\"" + QByteArray::number(index % 40 * 25) + "\" y=\"" + QByteArray::number(index / 40 * 20) +
              "\" width=\"40\" height=\"40\" filter=\"url(#b)\"/>";
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\"><filter id=\"b\" x=\"-2\" y=\"-2\" "
         "width=\"5\" height=\"5\"><feGaussianBlur stdDeviation=\"40\"/></filter>" +
         shapes + "</svg>";
}

PlanKey keyOf(const QByteArray& document, QSize box) { return PlanKey{PlanDrawing::digestOf(document), box}; }

// Draws and waits for the result on this thread's event loop.
std::optional<DrawnPlan> drawAndWait(PlanDrawing& drawing, const QByteArray& document, QSize box,
                                     std::chrono::milliseconds patience = 20s) {
  std::optional<DrawnPlan> result;
  QObject receiver;
  drawing.draw(keyOf(document, box), document, &receiver, [&](const DrawnPlan& plan) { result = plan; });
  test::waitUntil([&] { return result.has_value(); }, patience);
  return result;
}

TEST(PlanDrawing, APlanIsDrawnOnALaneFittedIntoItsBox) {
  PlanDrawing drawing(options());
  const std::optional<DrawnPlan> plan = drawAndWait(drawing, kRed, QSize(300, 300));
  ASSERT_TRUE(plan);
  EXPECT_TRUE(plan->error.isEmpty()) << plan->error.toStdString();
  EXPECT_EQ(plan->picture.size(), QSize(300, 150));
  EXPECT_EQ(plan->intrinsicSize, QSizeF(200, 100));
  EXPECT_EQ(plan->picture.pixelColor(150, 75), QColor(Qt::red));
  EXPECT_TRUE(drawing.cached(keyOf(kRed, QSize(300, 300)))) << "kept for the next visit";
  EXPECT_FALSE(drawing.cached(keyOf(kRed, QSize(54, 73))));
}

TEST(PlanDrawing, ADocumentLibrsvgRefusesIsReportedAndKept) {
  PlanDrawing drawing(options());
  const QByteArray html = "<html><body>not a plan</body></html>";
  const std::optional<DrawnPlan> plan = drawAndWait(drawing, html, QSize(100, 100));
  ASSERT_TRUE(plan);
  EXPECT_TRUE(plan->picture.isNull());
  EXPECT_FALSE(plan->error.isEmpty());
  EXPECT_TRUE(drawing.cached(keyOf(html, QSize(100, 100))));
}

TEST(PlanDrawing, ADrawingPastTheTimeLimitIsGivenUpItsRendererStoppedAndTheNextPlanDrawn) {
  PlanDrawing drawing(options(1, 1s));
  const std::optional<DrawnPlan> endless = drawAndWait(drawing, endlessPlan(), QSize(1000, 1000));
  ASSERT_TRUE(endless);
  EXPECT_TRUE(endless->picture.isNull());
  EXPECT_TRUE(endless->error.contains("given up")) << endless->error.toStdString();
  // Remembered for a while: the next view shows the failure at once instead
  // of holding a renderer for the time limit again.
  const std::optional<DrawnPlan> remembered = drawing.cached(keyOf(endlessPlan(), QSize(1000, 1000)));
  ASSERT_TRUE(remembered);
  EXPECT_TRUE(remembered->givenUp);
  EXPECT_EQ(remembered->error, endless->error);
  EXPECT_TRUE(test::runningRenderers().isEmpty()) << "the renderer that was drawing it is stopped";

  const std::optional<DrawnPlan> next = drawAndWait(drawing, kRed, QSize(100, 100));
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->error.isEmpty()) << next->error.toStdString();
  EXPECT_EQ(next->picture.size(), QSize(100, 50));
}

// A renderer killed under a drawing (from outside, or a fault) is replaced.
// The plan is drawn again at the next view, since once may be the moment;
// a plan that loses its renderer a second time is remembered as given up.
TEST(PlanDrawing, ARendererThatDiesIsReportedAndReplaced) {
  PlanDrawing drawing(options(1));
  const PlanKey key = keyOf(endlessPlan(), QSize(1000, 1000));
  const auto drawAndKill = [&] {
    std::optional<DrawnPlan> lost;
    QObject receiver;
    drawing.draw(key, endlessPlan(), &receiver, [&](const DrawnPlan& plan) { lost = plan; });
    EXPECT_TRUE(test::waitUntil([] { return test::runningRenderers().size() == 1; }));
    if (!test::runningRenderers().isEmpty()) ::kill(test::runningRenderers().front(), SIGKILL);
    EXPECT_TRUE(test::waitUntil([&] { return lost.has_value(); }));
    return lost;
  };
  const std::optional<DrawnPlan> lost = drawAndKill();
  ASSERT_TRUE(lost);
  EXPECT_TRUE(lost->error.contains("stopped while drawing")) << lost->error.toStdString();
  EXPECT_FALSE(drawing.cached(key)) << "drawn again at the next view";

  const std::optional<DrawnPlan> lostAgain = drawAndKill();
  ASSERT_TRUE(lostAgain);
  const std::optional<DrawnPlan> remembered = drawing.cached(key);
  ASSERT_TRUE(remembered) << "a second loss is the plan's doing";
  EXPECT_TRUE(remembered->givenUp);

  const std::optional<DrawnPlan> next = drawAndWait(drawing, kRed, QSize(100, 100));
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->error.isEmpty()) << next->error.toStdString();
}

// A renderer that died between two drawings is noticed before the next one
// is given to it: that plan is drawn, not reported lost.
TEST(PlanDrawing, ARendererThatDiedWhileIdleIsReplacedBeforeTheNextDrawing) {
  PlanDrawing drawing(options(1));
  ASSERT_TRUE(drawAndWait(drawing, kRed, QSize(100, 100)));
  ASSERT_EQ(test::runningRenderers().size(), 1);
  ::kill(test::runningRenderers().front(), SIGKILL);
  ASSERT_TRUE(test::waitUntil([] { return test::runningRenderers().isEmpty(); }));

  const std::optional<DrawnPlan> next = drawAndWait(drawing, kRed, QSize(120, 120));
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->error.isEmpty()) << next->error.toStdString();
  EXPECT_EQ(next->picture.size(), QSize(120, 60));
}

// A renderer that answers what it was not asked for (here a fake one, since
// the real one never does) is stopped and its answer refused.
struct WrongAnswerCase {
  const char* name;
  const char* answer;  // what the fake renderer answers
  const char* refusal;
};

class WrongRendererAnswerTest : public ::testing::TestWithParam<WrongAnswerCase> {};

TEST_P(WrongRendererAnswerTest, IsRefusedAndItsRendererStopped) {
  qputenv("TOVAK_FAKE_RENDERER_ANSWER", GetParam().answer);
  PlanDrawing::Options lying = options(1);
  lying.renderer.program = QStringLiteral(TOVAK_FAKE_LYING_RENDERER);
  PlanDrawing drawing(lying);
  const std::optional<DrawnPlan> plan = drawAndWait(drawing, kRed, QSize(200, 200));
  qunsetenv("TOVAK_FAKE_RENDERER_ANSWER");
  ASSERT_TRUE(plan);
  EXPECT_TRUE(plan->picture.isNull());
  EXPECT_EQ(plan->error, QString::fromUtf8(GetParam().refusal));
  EXPECT_TRUE(plan->givenUp);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WrongRendererAnswerTest,
    ::testing::Values(WrongAnswerCase{"PictureLargerThanTheBox", "larger",
                                      "the plan renderer answered a picture of 300 x 200 pixels for a box of 200 x 200"},
                      WrongAnswerCase{"FailureWithoutBound", "endless-failure",
                                      "the plan renderer answered a failure of 1048576 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlanDrawing, AMissingRendererIsReported) {
  PlanDrawing::Options missing = options();
  missing.renderer.program = "/nonexistent/tovak-plan-renderer";
  PlanDrawing drawing(missing);
  const std::optional<DrawnPlan> plan = drawAndWait(drawing, kRed, QSize(100, 100));
  ASSERT_TRUE(plan);
  EXPECT_TRUE(plan->error.contains("cannot start")) << plan->error.toStdString();
}

TEST(PlanDrawing, NothingIsHandedToAViewThatNoLongerWaits) {
  PlanDrawing drawing(options(1, 2s));
  int delivered = 0;
  auto gone = std::make_unique<QObject>();
  QObject stays;
  // Queued behind a slow drawing, so that both are taken back before they are drawn.
  const QByteArray slow = endlessPlan();
  drawing.draw(keyOf(slow, QSize(1000, 1000)), slow, gone.get(), [&](const DrawnPlan&) { ++delivered; });
  const PlanDrawing::Ticket cancelled =
      drawing.draw(keyOf(kRed, QSize(10, 10)), kRed, &stays, [&](const DrawnPlan&) { ++delivered; });
  drawing.draw(keyOf(kRed, QSize(20, 20)), kRed, gone.get(), [&](const DrawnPlan&) { ++delivered; });
  drawing.cancel(cancelled);
  gone.reset();
  // A third drawing after them shows when the lane has passed them.
  const std::optional<DrawnPlan> last = drawAndWait(drawing, kRed, QSize(30, 30), 10s);
  EXPECT_TRUE(last);
  EXPECT_EQ(delivered, 0);
  EXPECT_FALSE(drawing.cached(keyOf(kRed, QSize(10, 10))));
}

TEST(PlanDrawing, TheBundlesFontsAreOfferedToPlanText) {
  // A font configuration without any system font: text can only use the fonts given.
  QTemporaryDir folder;
  QFile config(folder.filePath("fonts.conf"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig><cachedir>" +
               folder.path().toUtf8() + "/cache</cachedir></fontconfig>");
  config.close();
  const QByteArray previous = qgetenv("FONTCONFIG_FILE");
  qputenv("FONTCONFIG_FILE", config.fileName().toUtf8());

  const QByteArray label = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 50\"><text x=\"10\" y=\"40\" "
                           "style=\"font-family:Inter;font-size:36px;fill:#000000\">Кухня</text></svg>";
  const auto inked = [&](bool withBundleFonts) {
    PlanDrawing::Options settings = options(1);
    if (!withBundleFonts) settings.renderer.fontFolders.clear();
    PlanDrawing drawing(settings);
    const std::optional<DrawnPlan> plan = drawAndWait(drawing, label, QSize(200, 50));
    int ink = 0;
    for (int y = 0; plan && y < plan->picture.height(); ++y)
      for (int x = 0; x < plan->picture.width(); ++x) ink += plan->picture.pixelColor(x, y).alpha() > 128;
    return ink;
  };
  const int withFonts = inked(true);
  const int withoutFonts = inked(false);
  qputenv("FONTCONFIG_FILE", previous);
  EXPECT_GT(withFonts, 400);
  EXPECT_LT(withoutFonts, withFonts / 4);
}

TEST(DrawnPlanCache, KeepsTheDrawingsUsedLastWithinItsBound) {
  const auto drawingOf = [](int megabytes) {
    DrawnPlan plan;
    plan.picture = QImage(512, 512 * megabytes, QImage::Format_ARGB32_Premultiplied);
    return plan;
  };
  const auto key = [](int width) { return PlanKey{"plan", QSize(width, 1)}; };
  DrawnPlanCache cache(3 << 20);
  cache.insert(key(1), drawingOf(1));
  cache.insert(key(2), drawingOf(1));
  cache.insert(key(3), drawingOf(1));
  EXPECT_TRUE(cache.find(key(1))) << "and now used last";
  cache.insert(key(4), drawingOf(1));
  EXPECT_FALSE(cache.find(key(2))) << "used longest ago";
  EXPECT_TRUE(cache.find(key(1)));
  EXPECT_TRUE(cache.find(key(3)));
  EXPECT_TRUE(cache.find(key(4)));
  EXPECT_EQ(cache.bytes(), 3 << 20);

  cache.insert(key(5), drawingOf(4));
  EXPECT_FALSE(cache.find(key(5))) << "larger than the whole bound";
  EXPECT_EQ(cache.count(), 3);
}

}  // namespace
}  // namespace tovak
