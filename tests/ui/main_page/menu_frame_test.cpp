// The frame around the screens: the logo, the title bar's menu button, the
// menu's entries and its close button, with the lamps they switch.

#include "support/kiosk_screen.h"

#include "services/com_port_commands/color_light_cubit.h"

#include "support/log_capture.h"

namespace tovak {
namespace {

using namespace std::chrono_literals;

class MenuFrameTest : public test::KioskScreen {};

TEST_F(MenuFrameTest, TheMenuButtonOpensTheMenuAndItsCloseButtonSwitchesAllOffThenGoesBack) {
  tap("menuButton");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList({"MainRoute", "MenuRoute"}); }));
  tap("menuClose");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MainRoute"}; }));
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\n"; }, 3s)) << lamps.received().toStdString();
  EXPECT_FALSE(root->scope().isCreated<ColorLightCubit>()) << "closing does not reset the colour light";
}

struct EntryCase {
  const char* route;
};

class MenuEntryTest : public test::KioskScreen, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(MenuEntryTest, AnEntryReplacesTheMenuThenResetsTheColourLightThenSwitchesAllOff) {
  test::LogCapture log;
  tap("menuButton");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames().size() == 2; }));
  tap(QStringLiteral("menuEntry:") + GetParam().route);
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList({"MainRoute", GetParam().route}); }));
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\n"; }, 3s)) << lamps.received().toStdString();

  const QStringList lines = log.messages();
  const auto reset = lines.indexOf("-1");
  const auto allOff = lines.indexOf("Command F999C0;\n");
  ASSERT_GE(reset, 0) << lines.join(" | ").toStdString();
  EXPECT_LT(reset, allOff) << "the colour reset comes first";
}

INSTANTIATE_TEST_SUITE_P(Entries, MenuEntryTest,
                         ::testing::Values(EntryCase{"MainRoute"}, EntryCase{"ApartmentSelectionRoute"},
                                           EntryCase{"AboutProjectRoute"}),
                         [](const auto& info) { return std::string(info.param.route); });

TEST_F(MenuFrameTest, TheLogoReplacesThePageByTheMainScreenWithoutALampCommand) {
  tap("menuButton");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames().size() == 2; }));
  tap(waitFor("page:MenuRoute") ? find("logo", find("page:MenuRoute")) : nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList({"MainRoute", "MainRoute"}); }));
  test::spin(700ms);
  EXPECT_TRUE(lamps.received().isEmpty());
}

}  // namespace
}  // namespace tovak
