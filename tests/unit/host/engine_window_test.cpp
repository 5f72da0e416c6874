// The host window's decisions (creation, the message table, destruction)
// over the recording fake platform layer and engine.

#include "engine_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "fake_host_platform.h"

namespace {

using host::platform::Message;
using host::platform::MessageParams;
using Calls = std::vector<std::string>;

// Calls the handler through its interface, as the platform layer does. The message number travels
// inside the params, and the fake engine records it in decimal, so 0x0005 appears as "offered 5".
std::intptr_t deliver(Win32Window& window, Message message, std::uint32_t native, MessageParams params = {}) {
  params.native = native;
  return static_cast<host::platform::WindowMessageHandler&>(window).HandleMessage(window.GetHandle(), message, params);
}

class EngineWindowWithFakePlatformTest : public ::testing::Test {
 protected:
  // The fake world is shared by the whole process, so without this a test would see the calls and
  // settings of the one before it.
  void SetUp() override { fake::reset(); }
  // The separator is passed explicitly, so the Windows-style path is handled the same on whatever
  // system runs the test.
  ProjectDescription project() { return BuildProjectDescription("C:\\kiosk\\data", {"--first", "b"}, '\\'); }
  fake::World& world() { return fake::world(); }
};

// At 144 dpi the scale is 144 / 96 = 1.5, so origin 10 becomes 15 and 1280x720 becomes 1920x1080.
// The monitor is looked up with the unscaled point, since the scale is not known before that.
// 1904x1041 is the fake's client area, 11 the top-level window and 22 the engine's view. The frame
// callback is set before the redraw is forced, so the first frame cannot slip past it.
TEST_F(EngineWindowWithFakePlatformTest, CreatesAtTheMonitorsScaleAndShowsAtTheFirstFrame) {
  world().dpi = 144;
  EngineWindow window(project());
  ASSERT_TRUE(window.Create("tovak", {10, 10}, {1280, 720}));

  EXPECT_EQ(world().calls, (Calls{
                               "RegisterWindowClass",
                               "MonitorFromPoint 10,10",
                               "MonitorDpi 5",
                               "CreateTopLevelWindow tovak 15,15 1920x1080",
                               "TovakEngineCreate",
                               "TovakViewControllerCreate 1904x1041",
                               "SetParent 22 11",
                               "MoveWindow 22 0,0 1904x1041 repaint",
                               "SetFocus 22",
                               "TovakEngineSetNextFrameCallback",
                               "TovakViewControllerForceRedraw",
                           }));
  EXPECT_EQ(world().engineArguments, (std::vector<std::string>{"--first", "b"}));

  world().calls.clear();
  // The fake stores the callback without calling it, so the test plays the engine's first frame
  // itself.
  ASSERT_NE(world().nextFrame, nullptr);
  world().nextFrame(world().nextFrameData);
  EXPECT_EQ(world().calls, Calls{"ShowWindow 11"}) << "hidden until the engine has drawn";
}

// What the platform offers, and the registrations and standard error text that creating the window
// must then produce.
struct PluginCase {
  const char* name;
  bool pluginLibraries;
  std::vector<std::string> installed;
  std::vector<std::string> registered;
  std::string errors;
};

// Adds the parameter through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class PluginsWithFakePlatformTest : public EngineWindowWithFakePlatformTest,
                                    public ::testing::WithParamInterface<PluginCase> {};

// Plug-ins are looked up while the window is created, so the world is set up first and standard
// error is captured around Create alone.
TEST_P(PluginsWithFakePlatformTest, RegistersThePluginsThereInOrderAndLogsEachMissingOne) {
  world().pluginLibraries = GetParam().pluginLibraries;
  world().installedPlugins = GetParam().installed;
  EngineWindow window(project());
  testing::internal::CaptureStderr();
  ASSERT_TRUE(window.Create("tovak", {10, 10}, {1280, 720}));
  const std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_EQ(world().registeredPlugins, GetParam().registered);
  EXPECT_EQ(errors, GetParam().errors);
}

// The first row lists the installed plug-ins in a different order from the expected registrations,
// which shows that the host's own order decides. A missing plug-in costs one line and does not
// fail Create. In the second row serial_port is installed, but without library paths nothing is
// loaded and nothing is logged.
INSTANTIATE_TEST_SUITE_P(
    Platforms, PluginsWithFakePlatformTest,
    ::testing::Values(PluginCase{"some_missing",
                                 true,
                                 {"window_manager", "serial_port", "video"},
                                 {"serial_port", "video", "window_manager"},
                                 "tovak: plug-in video_libs not loaded from C:\\kiosk\\video_libs.dll; skipped\n"
                                 "tovak: plug-in screen_info not loaded from C:\\kiosk\\screen_info.dll; skipped\n"
                                 "tovak: plug-in volume not loaded from C:\\kiosk\\volume.dll; skipped\n"},
                      // Linux: the application links its native libraries itself.
                      PluginCase{"platform_without_plugin_libraries", false, {"serial_port"}, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The fake engine kept the callback and user data it was created with. Calling them as the
// application would must pass the code 1 through to PostQuit.
TEST_F(EngineWindowWithFakePlatformTest, TheApplicationsQuitRequestEndsTheHostsLoopWithItsCode) {
  EngineWindow window(project());
  ASSERT_TRUE(window.Create("tovak", {10, 10}, {1280, 720}));
  ASSERT_NE(world().requestQuit, nullptr) << "the engine was handed the host's quit";
  world().calls.clear();
  world().requestQuit(world().requestQuitData, 1);
  EXPECT_EQ(world().calls, Calls{"PostQuit 1"});
}

// The refused attempt is itself recorded, so finding it last proves that no SetParent, SetFocus or
// frame callback followed.
TEST_F(EngineWindowWithFakePlatformTest, FailsWithOneLineWhenTheViewControllerIsRefused) {
  world().refuseViewController = true;
  EngineWindow window(project());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(window.Create("tovak", {10, 10}, {1280, 720}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to create view controller.\n");
  EXPECT_EQ(world().calls.back(), "TovakViewControllerCreate 1904x1041") << "nothing is attached or shown";
}

// No dpi is set here, and the requested position and size reach the system unscaled.
TEST_F(EngineWindowWithFakePlatformTest, FailsWhenTheSystemRefusesTheWindow) {
  world().refuseWindow = true;
  EngineWindow window(project());
  EXPECT_FALSE(window.Create("tovak", {10, 10}, {1280, 720}));
  EXPECT_EQ(world().calls.back(), "CreateTopLevelWindow tovak 10,10 1280x720") << "no engine without a window";
}

// Index 4 follows the class registration, the two monitor calls and the window's creation, so the
// title bar is set before the engine starts. The same window then goes through the rows in turn,
// with the theme value changed before each message.
TEST_F(EngineWindowWithFakePlatformTest, TitleBarFollowsTheThemeAtCreationAndOnEveryColorizationChange) {
  world().appsUseLightTheme = 0u;
  EngineWindow window(project());
  ASSERT_TRUE(window.Create("tovak", {10, 10}, {1280, 720}));
  EXPECT_EQ(world().calls[4], "SetDarkTitleBar 11 dark") << "right after the window is made";

  // With no answer from the engine, the message falls through to the host's own handling.
  world().controllerAnswer.reset();
  for (const auto& [value, expected] : std::vector<std::pair<std::optional<std::uint32_t>, Calls>>{
           {1u, {"offered 800", "SetDarkTitleBar 11 light"}},
           {0u, {"offered 800", "SetDarkTitleBar 11 dark"}},
           {std::nullopt, {"offered 800"}},  // unreadable: the title bar stays as it is
       }) {
    world().appsUseLightTheme = value;
    world().calls.clear();
    EXPECT_EQ(deliver(window, Message::ColorizationChanged, 800), 0);
    EXPECT_EQ(world().calls, expected);
  }
}

// One message with the calls it must cause and the value returned to the system. The expected
// calls begin with the offer to the engine.
struct MessageCase {
  const char* name;
  Message message;
  std::uint32_t native;
  MessageParams params;
  Calls expected;
  std::intptr_t result;
};

class MessageTableWithFakePlatformTest : public EngineWindowWithFakePlatformTest,
                                         public ::testing::WithParamInterface<MessageCase> {};

// The calls made during creation are cleared, so only those caused by the message are compared.
TEST_P(MessageTableWithFakePlatformTest, OffersTheEngineFirstThenActs) {
  EngineWindow window(project());
  ASSERT_TRUE(window.Create("tovak", {10, 10}, {1280, 720}));
  world().calls.clear();
  EXPECT_EQ(deliver(window, GetParam().message, GetParam().native, GetParam().params), GetParam().result);
  EXPECT_EQ(world().calls, GetParam().expected);
}

// The rectangle holds edges, not a size: {30, 40, 1950, 1120} is 1950 - 30 = 1920 wide and 1120 -
// 40 = 1080 high.
MessageParams suggesting(host::platform::Rect rect) {
  MessageParams params;
  params.suggested = rect;
  return params;
}

// A dpi change moves the top-level window 11 to the suggested rectangle, while a size change fits
// the view 22 to the client area. Activation hands the focus to the view, so that keys reach the
// engine. A font change is acted on and still goes to the default processing, so its result is the
// default one rather than 0.
INSTANTIATE_TEST_SUITE_P(
    Messages, MessageTableWithFakePlatformTest,
    ::testing::Values(
        MessageCase{"dpi_changed",
                    Message::DpiChanged,
                    0x02E0,
                    suggesting({30, 40, 1950, 1120}),
                    {"offered 736", "MoveWindow 11 30,40 1920x1080 repaint"},
                    0},
        MessageCase{"size", Message::Size, 0x0005, {}, {"offered 5", "MoveWindow 22 0,0 1904x1041 repaint"}, 0},
        MessageCase{"activate", Message::Activate, 0x0006, {}, {"offered 6", "SetFocus 22"}, 0},
        MessageCase{"font_change",
                    Message::FontChange,
                    0x001D,
                    {},
                    {"offered 29", "TovakEngineReloadSystemFonts", "DefaultProcessing 11 29"},
                    fake::kDefaultResult},
        MessageCase{
            "close", Message::Close, 0x0010, {}, {"offered 16", "DefaultProcessing 11 16"}, fake::kDefaultResult},
        MessageCase{
            "other", Message::Other, 0x0200, {}, {"offered 512", "DefaultProcessing 11 512"}, fake::kDefaultResult}),
    [](const auto& info) { return std::string(info.param.name); });

// All three kinds are sent with the number 0x0100, recorded as 256, because the host chooses by
// the Message value. The engine's result, 5, is returned unchanged and even the default processing
// is skipped.
TEST_F(EngineWindowWithFakePlatformTest, AMessageTheEngineHandlesGoesNoFurther) {
  EngineWindow window(project());
  ASSERT_TRUE(window.Create("tovak", {10, 10}, {1280, 720}));
  world().controllerAnswer = 5;
  for (const Message message : {Message::Size, Message::FontChange, Message::Other}) {
    world().calls.clear();
    EXPECT_EQ(deliver(window, message, 0x0100), 5);
    EXPECT_EQ(world().calls, Calls{"offered 256"});
  }
}

// The message is delivered by hand, as if the system had already destroyed the window. The handler
// must forget the handle, or the destructor would destroy the window a second time. The inner
// block ends the window's life within each round, so the calls of its destructor can be checked
// after it.
TEST_F(EngineWindowWithFakePlatformTest, DestroyReleasesTheEngineAndQuitsOnlyWhenAsked) {
  for (const bool quitOnClose : {true, false}) {
    fake::reset();
    {
      EngineWindow window(project());
      ASSERT_TRUE(window.Create("tovak", {10, 10}, {1280, 720}));
      window.SetQuitOnClose(quitOnClose);
      world().calls.clear();
      EXPECT_EQ(deliver(window, Message::Destroy, 2), 0);
      Calls expected{"offered 2", "TovakViewControllerDestroy"};
      if (quitOnClose) expected.push_back("PostQuit 0");
      EXPECT_EQ(world().calls, expected) << "the window object still lives: the class stays";
      EXPECT_EQ(window.GetHandle(), 0) << "the handle is forgotten";

      world().calls.clear();
    }
    EXPECT_EQ(world().calls, Calls{"UnregisterWindowClass"}) << "no second destruction of the window";
  }
}

// Uses the plain base window, so no engine calls mix in. The fake numbers the windows 11 and 12.
// The class must outlive the first one, because the second still depends on it.
TEST_F(EngineWindowWithFakePlatformTest, TheClassIsRegisteredOnceAndUnregisteredWithTheLastWindow) {
  auto first = std::make_unique<Win32Window>();
  auto second = std::make_unique<Win32Window>();
  ASSERT_TRUE(first->Create("one", {10, 10}, {100, 100}));
  ASSERT_TRUE(second->Create("two", {20, 20}, {100, 100}));
  EXPECT_EQ(std::count(world().calls.begin(), world().calls.end(), "RegisterWindowClass"), 1);

  world().calls.clear();
  first.reset();
  EXPECT_EQ(world().calls, Calls{"DestroyTopLevelWindow 11"});
  world().calls.clear();
  second.reset();
  EXPECT_EQ(world().calls, (Calls{"DestroyTopLevelWindow 12", "UnregisterWindowClass"}));
}

}  // namespace
