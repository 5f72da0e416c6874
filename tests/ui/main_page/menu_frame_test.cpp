// The frame around the screens: the logo, the title bar's menu button, the
// menu's entries and its close button, with the lamps they switch.

#include "support/kiosk_screen.h"

#include "services/com_port_commands/color_light_cubit.h"

#include "support/log_capture.h"

#include <QImage>
#include <QPointer>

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

// Every entry leads to a page with no way down, so the main page below the
// menu can never be shown again: it goes with the menu.
TEST_P(MenuEntryTest, AnEntryReplacesTheMenuThenResetsTheColourLightThenSwitchesAllOff) {
  test::LogCapture log;
  QPointer<QQuickItem> home = find("page:MainRoute");
  ASSERT_FALSE(home.isNull());
  tap("menuButton");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames().size() == 2; }));
  tap(QStringLiteral("menuEntry:") + GetParam().route);
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{GetParam().route}; }));
  EXPECT_TRUE(test::waitUntil([&] { return home.isNull(); })) << "the main page below is released";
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
  const int homeKey = root->router().stack().front().key;
  tap("menuButton");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames().size() == 2; }));
  tap(waitFor("page:MenuRoute") ? find("logo", find("page:MenuRoute")) : nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MainRoute"}; }));
  EXPECT_NE(root->router().stack().front().key, homeKey) << "a new main page; the one below the menu is released";
  lampDelayPasses();
  test::spin(kLineCrossing);
  EXPECT_TRUE(lamps.received().isEmpty());
}

// The menu's touch feedback, held down: the close control's round splash
// spreads from its centre to a radius of 100, past the control; an entry's
// starts under the finger and stays inside the entry.
TEST_F(MenuFrameTest, TouchesOnTheMenuLeaveARoundSplash) {
  tap("menuButton");
  QQuickItem* menu = waitFor("page:MenuRoute");
  ASSERT_NE(menu, nullptr);
  struct Case {
    const char* control;
    QPointF at;  // where the finger goes down, in the control
    bool fromCentre;
  };
  for (const Case& c : {Case{"menuClose", {10, 12}, true}, Case{"menuEntry:AboutProjectRoute", {300, 40}, false}}) {
    SCOPED_TRACE(c.control);
    QQuickItem* control = find(c.control, menu);
    ASSERT_NE(control, nullptr);
    QQuickItem* splash = find("touchSplash", control);
    ASSERT_NE(splash, nullptr);
    const QImage before = view.grabWindow();
    const QPoint press = control->mapToScene(c.at).toPoint();
    QTest::mousePress(&view, Qt::LeftButton, {}, press);
    ASSERT_TRUE(test::waitUntil([&] { return splash->width() == 200; })) << splash->width();
    const QPointF centre = splash->mapToScene(QPointF(100, 100));
    const QPointF expected = c.fromCentre ? control->mapToScene(QPointF(control->width() / 2, control->height() / 2))
                                          : QPointF(press);
    EXPECT_NEAR(centre.x(), expected.x(), 1);
    EXPECT_NEAR(centre.y(), expected.y(), 1);
    const QImage held = view.grabWindow();
    // Drawn: lighter than the page 80 from its centre, untouched 110 from it.
    const QPoint inside = (centre + QPointF(c.fromCentre ? -80 : 80, 0)).toPoint();
    const QPoint outside = (centre + QPointF(c.fromCentre ? -110 : 110, 0)).toPoint();
    EXPECT_GT(qGray(held.pixel(inside)), qGray(before.pixel(inside))) << "the splash is drawn 80 from its centre";
    EXPECT_EQ(held.pixel(outside), before.pixel(outside)) << "and reaches no further than 100";
    if (!c.fromCentre) {
      const QPoint below = (centre + QPointF(0, control->height())).toPoint();
      EXPECT_EQ(held.pixel(below), before.pixel(below)) << "an entry's splash stays inside the entry";
    }
    test::saveShot(view, QStringLiteral("menu_splash_") + c.control);
    // Lifted outside the control, so nothing is chosen: the splash fades.
    QTest::mouseMove(&view, QPoint(960, 1000));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(960, 1000));
    EXPECT_TRUE(test::waitUntil([&] { return splash->opacity() == 0; }));
  }
  EXPECT_EQ(routeNames(), (QStringList{"MainRoute", "MenuRoute"}));
}

}  // namespace
}  // namespace tovak
