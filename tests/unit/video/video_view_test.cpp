// The video view on a real libmpv player: the bundled clip plays in a real
// window and its picture reaches the screen; play, pause, stop and errors
// arrive as the player's signals.

#include "video/mpv_player.h"
#include "video/video_controller.h"
#include "video/video_view.h"

#include "support/event_loop.h"

#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace tovak {
namespace {

using namespace std::chrono_literals;

QString bundledClip() { return qEnvironmentVariable("TOVAK_DIST_DIR") + "/data/bundle/assets/video/demo.mp4"; }

// A player on `media` whose frames a view shows in a 960 x 540 window.
struct PlayerInWindow {
  explicit PlayerInWindow(const QString& media, bool loop = true)
      : player(PlayerConfiguration{media, loop, {{"ao", "null"}}, {}}), controller(player) {
    window.resize(960, 540);
    view = new VideoView(window.contentItem());
    view->setSize(QSizeF(960, 540));
    view->setController(&controller);
    window.show();
  }

  // Distinct colours inside the picture's rectangle of a grab of the window.
  std::size_t coloursOnScreen() {
    const QImage screen = window.grabWindow();
    const QRect picture = view->pictureRect().toAlignedRect().intersected(screen.rect());
    std::set<QRgb> colours;
    for (int y = picture.top(); y <= picture.bottom(); y += 4)
      for (int x = picture.left(); x <= picture.right(); x += 4) colours.insert(screen.pixel(x, y) & 0xFFFFFF);
    return colours.size();
  }

  MpvPlayer player;
  VideoController controller;
  QQuickWindow window;
  VideoView* view = nullptr;
};

TEST(VideoViewTest, TheBundledClipPlaysInAWindowAndItsPictureIsNotBlank) {
  ASSERT_TRUE(QFile::exists(bundledClip())) << bundledClip().toStdString();
  PlayerInWindow screen(bundledClip());
  QSignalSpy playing(&screen.player, &MpvPlayer::playingChanged);
  QSignalSpy errors(&screen.player, &MpvPlayer::errorOccurred);

  test::await(screen.player.play());
  ASSERT_TRUE(test::waitUntil([&] { return screen.player.playing(); }, 10s));
  ASSERT_TRUE(test::waitUntil([&] { return screen.controller.frameCount() >= 10; }, 10s))
      << "frames drawn: " << screen.controller.frameCount();

  // The picture keeps the clip's shape, contained and centred in the window.
  const QSize clip = screen.controller.frame().size();
  const QRectF picture = screen.view->pictureRect();
  EXPECT_NEAR(picture.width() / picture.height(), double(clip.width()) / clip.height(), 0.01);
  EXPECT_NEAR(picture.center().x(), 480, 1);
  EXPECT_NEAR(picture.center().y(), 270, 1);

  // A frame of a picture, not a black or single-colour screen.
  test::spin(200ms);
  EXPECT_GT(screen.coloursOnScreen(), 50u);
  EXPECT_EQ(playing.size(), 1);
  EXPECT_TRUE(errors.isEmpty()) << errors.first().first().toString().toStdString();
}

TEST(VideoViewTest, PlayOrPauseAndStopDeliverEachChangeOnce) {
  PlayerInWindow screen(bundledClip());
  QList<bool> changes;
  QObject::connect(&screen.player, &MpvPlayer::playingChanged, [&](bool value) { changes << value; });

  test::await(screen.player.play());
  ASSERT_TRUE(test::waitUntil([&] { return changes == QList<bool>{true}; }));
  test::await(screen.player.playOrPause());
  ASSERT_TRUE(test::waitUntil([&] { return changes == QList<bool>({true, false}); }));
  // Frames already on their way when the pause landed may still come (more
  // of them on a loaded machine); then none.
  quint64 framesWhilePaused = 0;
  ASSERT_TRUE(test::waitUntil(
      [&] {
        const quint64 before = screen.controller.frameCount();
        test::spin(300ms);
        framesWhilePaused = screen.controller.frameCount();
        return framesWhilePaused == before;
      },
      5s))
      << "frames kept coming after the pause";
  test::spin(500ms);
  EXPECT_EQ(screen.controller.frameCount(), framesWhilePaused) << "a paused clip draws no new frames";
  test::await(screen.player.playOrPause());
  ASSERT_TRUE(test::waitUntil([&] { return changes == QList<bool>({true, false, true}); }));
  screen.player.stop();
  ASSERT_TRUE(test::waitUntil([&] { return changes == QList<bool>({true, false, true, false}); }));
  test::spin(300ms);
  EXPECT_EQ(changes, QList<bool>({true, false, true, false}));
}

// A visitor's quick touches put several commands in flight at once; their
// answers then arrive together, and each wait must end on its own answer only
// (a wait that took a later answer once read freed memory and crashed).
TEST(VideoViewTest, CommandsInFlightTogetherEachFinishOnTheirOwnAnswer) {
  PlayerInWindow screen(bundledClip());
  for (int burst = 0; burst < 5; ++burst) {
    std::vector<QCoro::Task<void>> commands;
    commands.push_back(screen.player.play());
    for (int touch = 0; touch < 4; ++touch) commands.push_back(screen.player.playOrPause());
    for (QCoro::Task<void>& command : commands) ASSERT_NO_THROW(test::await(std::move(command)));
  }
  // Commands answered in order leave an even number of toggles: playing.
  EXPECT_TRUE(test::waitUntil([&] { return screen.player.playing(); }, 10s));
}

TEST(VideoViewTest, AMissingFileIsReportedAsAnErrorAndNeverPlays) {
  PlayerInWindow screen(qEnvironmentVariable("TOVAK_DIST_DIR") + "/data/bundle/assets/video/missing.mp4");
  QSignalSpy errors(&screen.player, &MpvPlayer::errorOccurred);
  QSignalSpy playing(&screen.player, &MpvPlayer::playingChanged);
  test::await(screen.player.play());
  ASSERT_TRUE(test::waitUntil([&] { return !errors.isEmpty(); }, 10s));
  test::spin(300ms);
  EXPECT_TRUE(playing.isEmpty());
  EXPECT_EQ(screen.controller.frameCount(), 0u);
  EXPECT_TRUE(screen.view->frame().isNull());
}

// The page closed while libmpv was still answering: whoever waited for the
// start gets an error at once, rather than waiting for good.
TEST(VideoViewTest, APlayerDestroyedBeforeLibmpvAnswersEndsTheWaitForItsCommands) {
  auto player = std::make_unique<MpvPlayer>(PlayerConfiguration{bundledClip(), false, {{"ao", "null"}}, {}});
  QCoro::Task<void> started = player->play();
  player.reset();
  EXPECT_THROW(test::await(std::move(started), 5s), MpvError);
}

// libmpv's answer comes, and the wait for it resumes a turn of the event loop
// later: a player destroyed in between must not be used by the resumed start
// (it went on to its next command, in freed memory). Destroyed after each
// number of milliseconds from 0 to 39, so that one of them falls in between.
TEST(VideoViewTest, APlayerDestroyedBetweenAnAnswerAndItsWaitResumingIsNotUsedAgain) {
  for (int delay = 0; delay < 40; ++delay) {
    auto player = std::make_unique<MpvPlayer>(PlayerConfiguration{bundledClip(), false, {{"ao", "null"}}, {}});
    QCoro::Task<void> started = player->play();
    test::spin(std::chrono::milliseconds(delay));
    player.reset();
    try {
      test::await(std::move(started), 5s);
    } catch (const MpvError&) {
      // Cut short: what a start of a player that went away gives.
    }
  }
}

TEST(VideoViewTest, ARefusedOptionFailsTheCreationWithLibmpvsReason) {
  try {
    MpvPlayer player(PlayerConfiguration{{}, false, {{"no-such-option", "1"}}, {}});
    FAIL() << "the player was created";
  } catch (const MpvError& error) {
    EXPECT_NE(QString::fromUtf8(error.what()).indexOf("no-such-option"), -1) << error.what();
  }
}

TEST(VideoViewTest, TheReadyCallbackRunsOnceThePlayerExists) {
  int ready = 0;
  MpvPlayer player(PlayerConfiguration{{}, false, {}, [&] { ++ready; }});
  EXPECT_EQ(ready, 1);
  EXPECT_NE(player.handle(), nullptr);
}

}  // namespace
}  // namespace tovak
