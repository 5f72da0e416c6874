// The video page in the kiosk's window, on a real libmpv player playing the
// bundled clip: the centre control, the logo, the close button and the
// picture on screen.

#include "support/kiosk_screen.h"
#include "support/screen_support.h"

#include "src/presintation/pages/video_player_page/video_player_screen_state.h"
#include "video/video_controller.h"

#include "support/log_capture.h"

#include <QFontInfo>

#include <set>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// The fixture opens the video page and gives the tests ways to watch playback: the state object
// behind the page, the centre icon and a colour count of the grabbed window. Playback changes in
// its own time, so tests that depend on it wait with waitPlaying first. Touches go through the
// window, and their effect is read back from item properties, the state object or the router. The
// last test does without the fixture and runs the state object alone to check its log lines.
class VideoScreenTest : public test::KioskScreen {
 protected:
  void SetUp() override {
    KioskScreen::SetUp();
    // The menu goes on the stack first, yet TheLogoDoesNothing later finds VideoPlayerRoute alone
    // there: opening the video page leaves no page below it.
    root->router().push(MenuRoute());
    root->router().push(VideoPlayerRoute());
    page = waitFor("page:VideoPlayerRoute");
    ASSERT_NE(page, nullptr);
  }

  _VideoPlayerScreenState* state() {
    // Found by type among the page's descendants and looked up anew on each call, so no pointer is
    // kept past the page's life.
    return page ? page->findChild<_VideoPlayerScreenState*>(QString(), Qt::FindChildrenRecursively) : nullptr;
  }
  bool iconShown() { return find("centreIcon", page)->isVisible(); }
  QString iconGlyph() { return find("centreIcon", page)->property("text").toString(); }
  bool waitPlaying(bool playing) {
    // Without a player the condition stays false for both values, so waitPlaying(false) means a
    // player that exists and is paused, not one still to be created.
    return test::waitUntil([&] { return state()->player() && state()->player()->playing() == playing; }, 10s);
  }

  // Distinct colours inside the video's picture, as the window shows it.
  std::size_t coloursOfThePicture() {
    auto* video = find("videoView", page);
    const QImage screen = view.grabWindow();
    // The top 160 and bottom 10 pixel rows of the picture are left out of the count; the page's
    // title and close button sit in the top bar.
    const QRect picture = video->property("pictureRect").toRectF().toAlignedRect().adjusted(0, 160, 0, -10);
    std::set<QRgb> colours;
    // Every fourth pixel in both directions is enough to tell a frame from a blank area and reads
    // a sixteenth of the points. The mask drops the alpha byte, so only the colour counts.
    for (int y = picture.top(); y < picture.bottom(); y += 4)
      for (int x = picture.left(); x < picture.right(); x += 4) colours.insert(screen.pixel(x, y) & 0xFFFFFF);
    return colours.size();
  }

  QQuickItem* page = nullptr;
};

TEST_F(VideoScreenTest, TheClipPlaysAndItsPictureReachesTheScreen) {
  test::LogCapture log;
  ASSERT_TRUE(waitPlaying(true));
  auto* controller = qobject_cast<VideoController*>(state()->controller());
  ASSERT_NE(controller, nullptr);
  // The playing flag alone does not prove that anything was drawn, so the picture is examined only
  // after 20 frames.
  ASSERT_TRUE(test::waitUntil([&] { return controller->frameCount() >= 20; }, 10s));
  EXPECT_FALSE(iconShown()) << "playing hides the centre icon";
  EXPECT_GT(coloursOfThePicture(), 50u) << "a frame of the clip, not a blank screen";
  EXPECT_TRUE(find("videoView", page)->property("keepAwake").toBool());
  test::saveShot(view, "video_page");
}

TEST_F(VideoScreenTest, TouchesOnTheVideoAndTheCentreControlFollowTheRules) {
  ASSERT_TRUE(waitPlaying(true));
  ASSERT_TRUE(test::waitUntil([&] { return !iconShown(); }));
  QQuickItem* video = find("videoView", page);
  // The point is given in the video item's coordinates, away from the centre control, and mapped
  // to the scene because mouseClick expects window coordinates.
  const QPointF aside = video->mapToScene(QPointF(300, 700));
  auto touchVideo = [&] { QTest::mouseClick(&view, Qt::LeftButton, {}, aside.toPoint()); };

  touchVideo();
  ASSERT_TRUE(test::waitUntil([&] { return iconShown(); }));
  EXPECT_EQ(iconGlyph(), QString(QChar(0xE034))) << "pause while playing";
  touchVideo();
  ASSERT_TRUE(test::waitUntil([&] { return !iconShown(); }));

  // The centre control takes touches even while its icon is hidden.
  tap(find("centreControl", page));
  ASSERT_TRUE(waitPlaying(false));
  ASSERT_TRUE(test::waitUntil([&] { return iconShown(); }));
  EXPECT_EQ(iconGlyph(), QString(QChar(0xE037))) << "play while paused";
  ASSERT_FALSE(iconFontFamily().isEmpty());
  // QFontInfo gives the family that Qt really resolved, while QFont::family() would only return
  // the requested name and hide a fallback.
  EXPECT_EQ(QFontInfo(find("centreIcon", page)->property("font").value<QFont>()).family(), iconFontFamily())
      << "drawn with the icon font, not a fallback";
  // The icon is visible here although the toggle is off: being paused is enough to show it.
  EXPECT_FALSE(state()->controlToggled());
  EXPECT_FALSE(find("videoView", page)->property("keepAwake").toBool());
  test::spin(300ms);
  EXPECT_TRUE(iconShown()) << "the play icon stays";
  test::saveShot(view, "video_page_paused");

  tap(find("centreControl", page));
  ASSERT_TRUE(waitPlaying(true));
  EXPECT_TRUE(test::waitUntil([&] { return !iconShown(); })) << "resuming hides it";
}

TEST_F(VideoScreenTest, TheLogoDoesNothing) {
  ASSERT_TRUE(waitPlaying(true));
  const bool toggled = state()->controlToggled();
  QQuickItem* logo = find("videoLogo", page);
  ASSERT_NE(logo, nullptr);
  // The button is as wide as the picture, drawn at half its 400 pixels.
  ASSERT_TRUE(test::waitUntil([&] { return logo->width() == 200; })) << logo->width();
  tap(logo);
  test::spin(300ms);
  EXPECT_EQ(routeNames(), QStringList{"VideoPlayerRoute"}) << "nothing leads down from the video page";
  EXPECT_EQ(state()->controlToggled(), toggled) << "the touch does not reach the video";
}

TEST_F(VideoScreenTest, TheCloseButtonLeavesOnlyTheMenuAndDisposesThePlayer) {
  test::LogCapture log;
  ASSERT_TRUE(waitPlaying(true));
  // QPointer turns null when the player is destroyed. The wait above guarantees that it starts out
  // non-null; otherwise the later isNull() check would pass without proving anything.
  QPointer<MpvPlayer> player = state()->player();
  tap(find("videoClose", page));
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MenuRoute"}; }));
  EXPECT_TRUE(test::waitUntil([&] { return player.isNull(); })) << "the player goes with its page";
  lampDelayPasses();
  test::spin(kLineCrossing);
  EXPECT_TRUE(lamps.received().isEmpty()) << "no lamp command";
}

TEST_F(VideoScreenTest, TheTitleAndTheCloseButtonSitInTheTopBar) {
  QQuickItem* title = find("videoTitle", page);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->property("text").toString(), "Орвелия");
  QQuickItem* close = find("videoClose", page);
  EXPECT_EQ(close->width(), 70);
  EXPECT_EQ(close->mapToScene(QPointF(close->width(), 0)).x(), 1920 - 28);
  EXPECT_NEAR(close->mapToScene(QPointF(0, close->height() / 2)).y(), 75, 1);
}

TEST(VideoScreenLogTest, ThePlayerLogsItsReadinessAndPlayingStates) {
  // The readiness line and the stream's values, as the page writes them.
  test::LogCapture log;
  AssetBundle::initialize(qEnvironmentVariable("TOVAK_DIST_DIR") + "/data/bundle");
  AppRouter router;
  PlayerConfiguration configuration = _VideoPlayerScreenState::defaultConfiguration();
  // mpv's null audio output plays without a sound device.
  configuration.options = {{"ao", "null"}};
  _VideoPlayerScreenState state(router, configuration);
  test::await(state.start());
  ASSERT_TRUE(test::waitUntil([&] { return log.contains("Воспроизведение: true"); }, 10s))
      << log.messages().join(" | ").toStdString();
  EXPECT_TRUE(log.contains("Видео инициализировано"));
  // indexOf() returns -1 for a missing line, which would pass as earlier, so this comparison needs
  // the contains() check before it.
  EXPECT_LT(log.messages().indexOf("Видео инициализировано"), log.messages().indexOf("Воспроизведение: true"));
}

}  // namespace
}  // namespace tovak
