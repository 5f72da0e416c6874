// The attract loop in the kiosk's window: the video page after the idle
// time, restarted by every touch, the lamps switched off.

#include "support/kiosk_screen.h"
#include "support/log_capture.h"

#include "services/idle_video.h"

namespace tovak {
namespace {

using namespace std::chrono_literals;

// The idle time and the light show's steps run on real timers, so the
// lamps' delay stays on the event loop's clock here too, and the waits below
// are the idle time's.
class IdleVideoScreenTest : public test::KioskScreen {
 protected:
  bool lampsOnRealTime() const override { return true; }
};

TEST_F(IdleVideoScreenTest, AfterTheIdleTimeTheVideoPageReplacesThePagesAndTheLampsGoOff) {
  root->router().push(MenuRoute());
  IdleVideoTimer idle(root->router(), root->scope(), 1s);
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"VideoPlayerRoute"}; }, 3s))
      << routeNames().join(", ").toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\n"; }, 3s)) << lamps.received().toStdString();

  // With the video on top, further idle time changes nothing.
  const int key = root->router().stack().back().key;
  test::spin(2500ms);
  EXPECT_EQ(root->router().stack().back().key, key);
  EXPECT_EQ(lamps.received(), "F999C0;\n");
}

TEST_F(IdleVideoScreenTest, EveryTouchStartsTheIdleTimeAgain) {
  IdleVideoTimer idle(root->router(), root->scope(), 1s);
  // Touches every 400 ms for twice the idle time keep the main screen (on a
  // corner where nothing reacts).
  for (int touch = 0; touch < 6; ++touch) {
    test::spin(400ms);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 1070));
  }
  EXPECT_EQ(routeNames(), QStringList{"MainRoute"});
  EXPECT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"VideoPlayerRoute"}; }, 3s));
}

TEST_F(IdleVideoScreenTest, ClosingTheLoopLeadsToTheMenu) {
  IdleVideoTimer idle(root->router(), root->scope(), 1s);
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"VideoPlayerRoute"}; }, 3s));
  tap("videoClose");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MenuRoute"}; }));
}

// The light show (IDLE_LIGHT_SHOW): it plays from the start of the loop, and
// the first touch switches every lamp off before the touch goes anywhere,
// with no show command after it.
TEST_F(IdleVideoScreenTest, TheFirstTouchStopsTheLightShowWithAllOffAndNothingAfterIt) {
  // Long enough that the stretch after the last touch outlasts the test.
  IdleVideoTimer idle(root->router(), root->scope(), 3s, /*lightShow=*/true);
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"VideoPlayerRoute"}; }, 5s));
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received().contains("F2003C1;\n"); }, 5s))
      << lamps.received().toStdString();
  EXPECT_TRUE(lamps.received().startsWith("F999C0;\nF1002C1;\nF2002C1;\n")) << "the loop's all-off, then the show";

  test::LogCapture log;
  QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(10, 1070));
  // Handed to the line while the touch is handled: behind it there can only
  // be what the line already carries.
  QStringList commands = log.messages(QStringLiteral("tovak.serial")).filter(QStringLiteral("Command "));
  ASSERT_FALSE(commands.isEmpty());
  EXPECT_EQ(commands.last(), "Command F999C0;\n");
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(10, 1070));
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received().endsWith("F999C0;\n"); }));
  const QByteArray atTouch = lamps.received();

  // The page the close button opens, the menu, lights nothing of its own.
  tap("videoClose");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MenuRoute"}; }));
  // A show step and the holder's delay.
  test::spin(1200ms);
  EXPECT_EQ(lamps.received(), atTouch) << "no show command after the all-off";
}

TEST_F(IdleVideoScreenTest, AnotherIdleStretchWithTheLoopStillOnTopStartsTheShowAgain) {
  IdleVideoTimer idle(root->router(), root->scope(), 1s, /*lightShow=*/true);
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received().contains("F1002C1;\n"); }, 3s));
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 1070));
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received().endsWith("F999C0;\n"); }));
  const qsizetype stopped = lamps.received().size();
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received().mid(stopped).startsWith("F1002C1;\nF2002C1;\n"); }, 3s))
      << lamps.received().mid(stopped).toStdString();
  EXPECT_EQ(routeNames(), QStringList{"VideoPlayerRoute"});
}

}  // namespace
}  // namespace tovak
