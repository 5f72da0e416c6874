// The attract loop in the kiosk's window: the video page after the idle
// time, restarted by every touch, the lamps switched off.

#include "support/kiosk_screen.h"

#include "services/idle_video.h"

namespace tovak {
namespace {

using namespace std::chrono_literals;

class IdleVideoScreenTest : public test::KioskScreen {};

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

}  // namespace
}  // namespace tovak
