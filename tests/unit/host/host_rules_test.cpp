// The host's rules that need no window: DPI scaling, the title-bar theme,
// UTF-16 arguments, the project description.

#include <gtest/gtest.h>

#include "command_line.h"
#include "project_description.h"
#include "window_rules.h"

namespace {

// One monitor scale with the frame it must give: x, y, width and height, each multiplied by dpi /
// 96 and cut to a whole number.
struct DpiCase {
  std::uint32_t dpi;
  ScaledFrame expected;
};

class ScaleForDpiTest : public ::testing::TestWithParam<DpiCase> {};

TEST_P(ScaleForDpiTest, ScalesTheKioskWindowAndTruncates) {
  EXPECT_EQ(ScaleForDpi(10, 10, 1280, 720, GetParam().dpi), GetParam().expected);
}

// At 120 dpi the factor is 120 / 96 = 1.25: the origin 10 becomes 12.5 and is cut to 12, while
// 1280 by 720 gives exactly 1600 by 900. Rounding to the nearest would fail here with 13. The
// generated test names come from the dpi, so a value may stand in this list once.
INSTANTIATE_TEST_SUITE_P(Monitors, ScaleForDpiTest,
                         ::testing::Values(DpiCase{96, {10, 10, 1280, 720}}, DpiCase{120, {12, 12, 1600, 900}},
                                           DpiCase{144, {15, 15, 1920, 1080}},
                                           // 175 %: 17.5 and 1260.0 truncate to 17 and 1260
                                           DpiCase{168, {17, 17, 2240, 1260}},
                                           // 110 / 96: 11.46, 1466.67, 825.0
                                           DpiCase{110, {11, 11, 1466, 825}}),
                         [](const auto& info) { return std::to_string(info.param.dpi) + "dpi"; });

// The answer has three states: dark, light, and no answer at all. The registry-style number is
// inverted on the way, since 0 for "light" means a dark title bar.
TEST(DarkTitleBarTest, FollowsTheAppsUseLightThemeValue) {
  EXPECT_EQ(DarkTitleBarFor(0u), std::optional<bool>(true));
  EXPECT_EQ(DarkTitleBarFor(1u), std::optional<bool>(false));
  EXPECT_EQ(DarkTitleBarFor(2u), std::optional<bool>(false)) << "anything but 0 is the light mode";
  EXPECT_EQ(DarkTitleBarFor(std::nullopt), std::nullopt) << "an unreadable value leaves the title bar alone";
}

// The valid samples cover each UTF-8 length: ASCII takes one byte, Cyrillic two, the euro sign
// three and U+1F3E0 four. In UTF-16 that last one is the pair D83C DFE0, and the rejected samples
// below use its halves alone.
TEST(Utf16ToUtf8Test, ConvertsEveryPlaneAndRejectsLoneSurrogates) {
  EXPECT_EQ(Utf16ToUtf8(u""), std::optional<std::string>(""));
  EXPECT_EQ(Utf16ToUtf8(u"--kiosk"), std::optional<std::string>("--kiosk"));
  EXPECT_EQ(Utf16ToUtf8(u"Товак"), std::optional<std::string>("Товак"));
  EXPECT_EQ(Utf16ToUtf8(u"€"), std::optional<std::string>("\xE2\x82\xAC"));
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F3E0"), std::optional<std::string>("\xF0\x9F\x8F\xA0")) << "a surrogate pair";
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', char16_t(0xD83C)}), std::nullopt) << "high surrogate at the end";
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xD83C), u'a'}), std::nullopt) << "high surrogate without a low one";
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDFE0), u'a'}), std::nullopt) << "low surrogate first";
}

TEST(ArgumentsAfterProgramTest, DropsTheProgramAndKeepsTheOrder) {
  // The argument with a space must stay in one piece, and the empty one at the end must survive as
  // an empty string.
  const std::vector<std::u16string> commandLine = {u"C:\\kiosk\\tovak.exe", u"--first", u"ярлык", u"a b", u""};
  EXPECT_EQ(ArgumentsAfterProgram(commandLine), (std::vector<std::string>{"--first", "ярлык", "a b", ""}));
}

// A text that cannot be converted still holds its position, so the arguments behind it do not
// move: "three" stays the third one. Dropping the bad one would make it the second.
TEST(ArgumentsAfterProgramTest, AnInvalidArgumentBecomesEmptyTextInItsPlace) {
  const std::vector<std::u16string> commandLine = {u"tovak.exe", u"one", std::u16string{u'x', char16_t(0xDC00)},
                                                   u"three"};
  EXPECT_EQ(ArgumentsAfterProgram(commandLine), (std::vector<std::string>{"one", "", "three"}));
}

// Three ways to have no arguments: no list, an empty list, and the program name alone. The empty
// list matters because there is no first element to skip.
TEST(ArgumentsAfterProgramTest, NothingWhenTheCommandLineCouldNotBeSplit) {
  EXPECT_TRUE(ArgumentsAfterProgram(std::nullopt).empty());
  EXPECT_TRUE(ArgumentsAfterProgram(std::vector<std::u16string>{}).empty());
  EXPECT_TRUE(ArgumentsAfterProgram(std::vector<std::u16string>{u"tovak.exe"}).empty());
}

TEST(ProjectDescriptionTest, WindowsPathsUnderTheDataFolder) {
  // The separator is passed in, so the Windows form of the paths can be checked on a platform with
  // another separator.
  const ProjectDescription project = BuildProjectDescription("C:\\kiosk\\data", {"--first"}, '\\');
  EXPECT_EQ(project.assetsPath, "C:\\kiosk\\data\\bundle");
  EXPECT_EQ(project.icuDataPath, "C:\\kiosk\\data\\icudtl.dat");
  EXPECT_EQ(project.appLibraryPath, "C:\\kiosk\\data\\app.so");
  EXPECT_EQ(project.entrypointArguments, std::vector<std::string>{"--first"});
}

// Each rejected argument is a near miss: one starts with the switch and goes on, one lacks the
// dashes, and one is just the beginning of it. A prefix or substring search would accept the
// first.
TEST(FullScreenSwitchTest, FoundOnlyAsAWholeArgument) {
  EXPECT_TRUE(HasSwitch({"--first", "--fullscreen"}, kFullScreenSwitch));
  EXPECT_FALSE(HasSwitch({}, kFullScreenSwitch));
  EXPECT_FALSE(HasSwitch({"--fullscreen=no", "fullscreen", "--full"}, kFullScreenSwitch));
}

// Looks at the pointer, each `sinceLastMs` after the one before, and whether
// it is hidden after that look.
struct PointerLook {
  int x;
  int y;
  int sinceLastMs;
  bool hidden;
};

// The looks go to one watch in order, so each expected answer depends on the looks before it.
struct PointerIdleCase {
  const char* name;
  std::vector<PointerLook> looks;
};

class PointerIdleWatchTest : public ::testing::TestWithParam<PointerIdleCase> {};

TEST_P(PointerIdleWatchTest, HidesAfterStandingStillAndShowsOnMovement) {
  PointerIdleWatch watch(3000);
  int step = 0;
  for (const PointerLook& look : GetParam().looks)
    EXPECT_EQ(watch.Observe(look.x, look.y, look.sinceLastMs), look.hidden) << "look " << step++;
}

// The wait is reached at exactly its length: 2500 + 500 = 3000 ms hides the pointer. Time that
// passed up to a movement does not count: after the move to (6, 5), which came 500 ms after the
// look before, a further 2500 ms still leaves it shown, and the next 500 ms hide it.
INSTANTIATE_TEST_SUITE_P(
    Looks, PointerIdleWatchTest,
    ::testing::Values(
        PointerIdleCase{"shown_at_first", {{5, 5, 0, false}}},
        PointerIdleCase{"hidden_once_still_long_enough", {{5, 5, 0, false}, {5, 5, 2500, false}, {5, 5, 500, true}}},
        PointerIdleCase{"movement_shows_it_again_and_restarts_the_wait",
                        {{5, 5, 0, false}, {5, 5, 3000, true}, {6, 5, 500, false}, {6, 5, 2500, false},
                         {6, 5, 500, true}}},
        // A touch elsewhere moves the pointer there, even within one look.
        PointerIdleCase{"a_jump_counts_as_movement", {{5, 5, 0, false}, {5, 5, 4000, true}, {900, 400, 100, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
