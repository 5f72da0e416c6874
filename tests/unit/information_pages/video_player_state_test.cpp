// The video page's centre control: what shows after each step, without a
// window or a player.

#include "src/presintation/pages/video_player_page/video_player_screen_state.h"

#include "routers/app_router.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovak {
namespace {

using Icon = VideoControlState::Icon;

// What can happen to the page: a touch on the video, or the player reporting that it plays or has
// stopped playing.
enum class Step { touchVideo, playingTrue, playingFalse };

// The toggle is checked apart from the icon, because while paused it can be set without any
// visible effect and matters only after playing resumes.
struct Expected {
  bool paused;
  bool controlToggled;
  Icon icon;
};

struct RulesCase {
  const char* name;
  std::vector<Step> steps;
  Expected after;
};

class VideoPlayerRulesTest : public ::testing::TestWithParam<RulesCase> {};

TEST_P(VideoPlayerRulesTest, TheCentreControlFollowsTheRules) {
  AppRouter router;
  _VideoPlayerScreenState state(router, PlayerConfiguration{});
  test::LogCapture log;
  // Each playing report must be logged, even one that changes nothing, such as "false" at the
  // start; touches must leave no line.
  QStringList expectedLog;
  for (const Step step : GetParam().steps) {
    if (step == Step::touchVideo) state.touchVideo();
    if (step == Step::playingTrue) state.applyPlaying(true), expectedLog << "Воспроизведение: true";
    if (step == Step::playingFalse) state.applyPlaying(false), expectedLog << "Воспроизведение: false";
  }
  EXPECT_EQ(state.paused(), GetParam().after.paused);
  EXPECT_EQ(state.controlToggled(), GetParam().after.controlToggled);
  EXPECT_EQ(state.icon(), GetParam().after.icon);
  EXPECT_EQ(state.iconVisible(), GetParam().after.icon != Icon::none);
  EXPECT_EQ(log.messages(), expectedLog);
}

using enum Step;
// The rule behind the cases: paused shows play; playing shows pause if toggled and nothing
// otherwise. A touch flips the toggle, a "false" report clears it and a "true" report leaves it.
// So in the last case the touch made while paused, where play stayed shown, brings up pause as
// soon as playing resumes.
INSTANTIATE_TEST_SUITE_P(
    Steps, VideoPlayerRulesTest,
    ::testing::Values(
        RulesCase{"AtStartThePlayIconShows", {}, {true, false, Icon::play}},
        RulesCase{"PlayingHidesTheIcon", {playingTrue}, {false, false, Icon::none}},
        RulesCase{"ATouchWhilePlayingShowsPause", {playingTrue, touchVideo}, {false, true, Icon::pause}},
        RulesCase{"ASecondTouchHidesItAgain", {playingTrue, touchVideo, touchVideo}, {false, false, Icon::none}},
        RulesCase{"PausingShowsPlayAndClearsTheToggle", {playingTrue, touchVideo, playingFalse}, {true, false, Icon::play}},
        RulesCase{"WhilePausedATouchLeavesPlayShown", {playingTrue, playingFalse, touchVideo}, {true, true, Icon::play}},
        RulesCase{"ResumingHidesTheIcon", {playingTrue, playingFalse, playingTrue}, {false, false, Icon::none}},
        RulesCase{"ATouchBeforePlayingKeepsPlay", {touchVideo}, {true, true, Icon::play}},
        RulesCase{"ToggledWhilePausedThenResumedShowsPause", {playingFalse, touchVideo, playingTrue}, {false, true, Icon::pause}}),
    [](const auto& info) { return std::string(info.param.name); });

// A new state is already paused and not toggled, so the first "false" changes nothing. Of the two
// "true" reports just the first is a change, hence one signal.
TEST(VideoPlayerStateTest, EqualStatesAreNotEmittedAgain) {
  AppRouter router;
  _VideoPlayerScreenState state(router, PlayerConfiguration{});
  int changes = 0;
  // Without a receiver object the lambda is called directly when the signal is emitted, so the
  // count is right at once and no event loop is needed.
  QObject::connect(&state, &_VideoPlayerScreenState::stateChanged, [&] { ++changes; });
  state.applyPlaying(false);  // already paused, not toggled
  EXPECT_EQ(changes, 0);
  state.applyPlaying(true);
  state.applyPlaying(true);
  EXPECT_EQ(changes, 1);
}

// Closing must work without a player attached to the state. A depth of 1 shows that the video page
// is not left lying under the menu.
TEST(VideoPlayerStateTest, CloseLeavesOnlyTheMenuEvenWithoutAPlayer) {
  AppRouter router;
  router.push(MenuRoute());
  router.replace(VideoPlayerRoute());
  _VideoPlayerScreenState state(router, PlayerConfiguration{});
  state.close();
  ASSERT_EQ(router.depth(), 1);
  EXPECT_EQ(router.topRouteName(), "MenuRoute");
}

}  // namespace
}  // namespace tovak
