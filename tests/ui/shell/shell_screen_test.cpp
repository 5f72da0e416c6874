// The root in a real Qt Quick window: the design canvas, the router's pages
// and the theme's buttons.

#include "env/env.h"
#include "services/asset_bundle.h"
#include "services/com_port_commands/color_light_cubit.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "src/presintation/pages/apartment_selection_page/apartment_info_bloc.h"
#include "src/presintation/pages/apartment_selection_page/filter_data_bloc.h"
#include "src/presintation/pages/main_page/idle_holders.h"
#include "src/presintation/pages/main_page/lister_tap_floor_cubit.h"
#include "src/presintation/pages/main_page/load_house_bloc.h"
#include "src/repositories/flats_repository.h"
#include "src/repositories/house_repository.h"
#include "tovak_app.h"

#include "qml_module.h"
#include "support/event_loop.h"
#include "support/quick_items.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tovak {
namespace {

// Runs the application root in a real window and checks what it builds: the HTTP client's options,
// the shared objects, the scaled design canvas and the page shown for the router's stack. Every
// test on this fixture gets a fresh window and root from SetUp. The router tests change the stack
// through the root, turn the event loop until the item tree has followed, and only then read items
// by name. The theme's buttons are checked apart from this, in a bare QML engine with neither
// window nor root, once for each row of a table of expected styles.
class ShellScreenTest : public ::testing::Test {
 protected:
  // The order matters: the QML module, the bundle path and the settings are in place before run()
  // builds the screen from them. The address is a loopback port where requests are refused, so no
  // test depends on a server's answers.
  void SetUp() override {
    installAppQmlModule(*view.engine());
    AssetBundle::initialize(bundle.path());
    Env::instance().loadFromText("BASE_URL=http://127.0.0.1:9", "test");
    view.setResizeMode(QQuickView::SizeRootObjectToView);  // as the engine does
    view.resize(1280, 720);
    root = new TovakApp(&view);
    root->run(view);
    view.show();
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use rootObject()
    // without checking it again. TearDown still runs.
    ASSERT_NE(view.rootObject(), nullptr);
  }

  void TearDown() override {
    // The main page's requests (refused on port 9) hold their holders until
    // they end; let them end here, not never for the last test of a process.
    test::spin(std::chrono::milliseconds(300));
  }

  // Gives null when no item has that name, and the tests rely on this to see that a page has gone.
  // Look an item up again after a route change, as a kept pointer may outlive its page.
  QQuickItem* find(const QString& name) { return test::findItem(view.rootObject(), name); }
  QQuickItem* page(const QString& routeName) { return find("page:" + routeName); }

  // Declared before the view, so it is destroyed after it: the directory is still there while the
  // window and its items go down.
  QTemporaryDir bundle;
  QQuickView view;
  TovakApp* root = nullptr;
};

TEST_F(ShellScreenTest, TheRootCreatesTheClientOnTheServersApiAddressAndShowsTheMainPage) {
  const HttpOptions& shared = root->httpClient().options();
  EXPECT_EQ(shared.baseUrl.toString(), "http://127.0.0.1:9/api/");
  EXPECT_EQ(shared.contentType, "application/json");
  // Every request ends: a silent connection is given up (no limit here would hold it for good).
  EXPECT_EQ(shared.connectTimeout, std::chrono::seconds(10));
  EXPECT_EQ(shared.receiveTimeout, std::chrono::seconds(10));
  EXPECT_EQ(shared.answerDeadline, std::chrono::seconds(30));
  EXPECT_EQ(view.title(), "Товак");
  ASSERT_NE(page("MainRoute"), nullptr);
  EXPECT_TRUE(page("MainRoute")->isVisible());
}

// The optional ones (the visit log, the search's mirror, the card's code)
// come only with their .env keys, which this kiosk has not.
TEST_F(ShellScreenTest, TheRootProvidesItsSharedObjectsInTheirOrder) {
  // Compares the whole list, so an extra, missing or swapped registration fails. A newly shared
  // object has to be added here at its place.
  EXPECT_EQ(root->scope().registrationOrder(),
            (std::vector<std::type_index>{typeid(HouseRepository), typeid(FlatsRepository),
                                          typeid(ListerTapFloorCubit), typeid(ServiceMessageCubit),
                                          typeid(LoadHouseBloc), typeid(WritePortCommandCubit),
                                          typeid(ShowInfoCardBloc), typeid(ShowSectionInfoCardBloc),
                                          typeid(ShowMenuCubit), typeid(ColorLightCubit), typeid(ApartmentInfoBloc),
                                          typeid(FilterDataBloc)}));
}

TEST_F(ShellScreenTest, TheCanvasIsScaledUniformlyAndLetterboxed) {
  QQuickItem* canvas = find("designCanvas");
  ASSERT_NE(canvas, nullptr);
  struct Size {
    int width, height;
    double scale, x, y;
  };
  // The scale is the smaller of width / 1920 and height / 1080, and the space left over is halved.
  // For 1000 x 1000 that is 0.5208, so the canvas is 562.5 high and starts at y 218.75; for 2000 x
  // 1080 the height limits it to 1, leaving 80 across and x 40. These offsets hold for scaling
  // from the top left corner.
  for (const Size& size : {Size{1280, 720, 2.0 / 3.0, 0, 0}, Size{1920, 1080, 1, 0, 0},
                           Size{1000, 1000, 1000.0 / 1920, 0, (1000 - 1080 * 1000.0 / 1920) / 2},
                           Size{2000, 1080, 1, 40, 0}}) {
    view.resize(size.width, size.height);
    // Waiting for the width alone is enough because neighbouring rows differ in width. A new row
    // with the same width as the one before it would pass this wait before its resize has arrived.
    ASSERT_TRUE(test::waitUntil([&] { return view.rootObject()->width() == size.width; }));
    EXPECT_NEAR(canvas->scale(), size.scale, 1e-9) << size.width << "x" << size.height;
    EXPECT_NEAR(canvas->x(), size.x, 1e-6) << size.width << "x" << size.height;
    EXPECT_NEAR(canvas->y(), size.y, 1e-6) << size.width << "x" << size.height;
    // The canvas keeps its own size at every window size; only its scale and position change.
    EXPECT_EQ(canvas->width(), 1920);
    EXPECT_EQ(canvas->height(), 1080);
  }
}

TEST_F(ShellScreenTest, OnlyTheTopPageIsShownAndTheOnesBelowKeepTheirState) {
  QQuickItem* main = page("MainRoute");
  ASSERT_NE(main, nullptr);
  root->router().push(MenuRoute());
  ASSERT_TRUE(test::waitUntil([&] { return page("MenuRoute") != nullptr; }));
  EXPECT_TRUE(page("MenuRoute")->isVisible());
  EXPECT_FALSE(main->isVisible());
  EXPECT_EQ(page("MainRoute"), main) << "the same page, kept alive below";

  // Replaces the menu and leaves the main page below, which is why a single back() further down
  // ends on the main page.
  root->router().replace(ApartmentInfoRoute(ApartmentInfoRouteArgs("42")));
  ASSERT_TRUE(test::waitUntil([&] { return page("ApartmentInfoRoute") != nullptr; }));
  // The item named after the route is only a holder; the page itself, which carries routeArgs, is
  // in its "item" property.
  QQuickItem* card = page("ApartmentInfoRoute")->property("item").value<QQuickItem*>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->property("routeArgs").toMap().value("flatId").toString(), "42") << "the page got its argument";
  EXPECT_EQ(page("MenuRoute"), nullptr);

  root->router().back();
  ASSERT_TRUE(test::waitUntil([&] { return page("ApartmentInfoRoute") == nullptr; }));
  EXPECT_TRUE(main->isVisible());
}

TEST_F(ShellScreenTest, TheCarouselShowsItsPicturesAndItsCloseControlGoesBack) {
  // SetUp puts no files into the bundle directory, so the count below is of the addresses passed
  // in, not of pictures loaded.
  root->router().push(CarouselRoute(CarouselRouteArgs(
      "Архитектура", {"assets/carousel/architecture/architecture_1.png", "assets/carousel/architecture/architecture_2.png"})));
  ASSERT_TRUE(test::waitUntil([&] { return page("CarouselRoute") != nullptr; }));
  QQuickItem* pictures = find("carouselPictures");
  ASSERT_NE(pictures, nullptr);
  EXPECT_EQ(pictures->property("count").toInt(), 2);

  QQuickItem* close = find("carouselClose");
  ASSERT_NE(close, nullptr);
  // The click needs window coordinates, while the control's size is in canvas units. At 1280 x 720
  // the canvas is scaled by 2/3, so 30 units inside the control are 20 pixels in the window;
  // mapToScene accounts for that.
  const QPointF centre = close->mapToScene(QPointF(close->width() / 2, close->height() / 2));
  QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
  ASSERT_TRUE(test::waitUntil([&] { return page("CarouselRoute") == nullptr; }));
  EXPECT_EQ(root->router().topRouteName(), "MainRoute");
}

// One button type and the look expected of it. A null family stands for the platform's default
// font, and the border colour counts only when borderWidth is above 0.
struct ButtonCase {
  const char* component;
  QColor background;
  QColor text;
  const char* family;
  qreal fontSize;
  qreal radius;
  QColor border;
  qreal borderWidth;
};

class ThemeButtonTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ThemeButtonTest, DrawsInTheThemesStyle) {
  QQmlEngine engine;
  installAppQmlModule(engine);
  QQmlComponent component(&engine);
  component.setData(QByteArray("import Tovak\n") + GetParam().component + " { text: \"Выбрать квартиру\" }", {});
  // Declared after the engine and so destroyed before it, as objects created by a QML engine
  // should not outlive it.
  std::unique_ptr<QObject> button(component.create());
  ASSERT_TRUE(button) << component.errorString().toStdString();
  // The parts are read as properties by name, so a misspelt or missing one gives an invalid
  // QVariant and a null pointer or default value, not a compile error. Hence the check before they
  // are used.
  auto* content = button->property("contentItem").value<QQuickItem*>();
  auto* background = button->property("background").value<QQuickItem*>();
  ASSERT_TRUE(content && background);
  const QFont font = content->property("font").value<QFont>();
  EXPECT_EQ(content->property("color").value<QColor>(), GetParam().text);
  // No family: the platform's default font.
  EXPECT_EQ(font.family(), GetParam().family ? QString(GetParam().family) : QGuiApplication::font().family());
  EXPECT_EQ(font.pixelSize(), GetParam().fontSize);
  EXPECT_EQ(background->property("color").value<QColor>(), GetParam().background);
  EXPECT_EQ(background->property("radius").toReal(), GetParam().radius);
  auto* border = background->property("border").value<QObject*>();
  ASSERT_NE(border, nullptr);
  EXPECT_EQ(border->property("width").toReal(), GetParam().borderWidth);
  // Without a border its colour is not seen, so the transparent entry in the ElevatedButton row is
  // never compared.
  if (GetParam().borderWidth > 0) {
    EXPECT_EQ(border->property("color").value<QColor>(), GetParam().border);
  }
}

// The last argument names each case after its component, giving for example
// Buttons/ThemeButtonTest.DrawsInTheThemesStyle/TextButton. GoogleTest needs these names to be
// unique and made of letters, digits and underscores, so a second row for the same component would
// need another naming scheme.
INSTANTIATE_TEST_SUITE_P(Buttons, ThemeButtonTest,
                         ::testing::Values(ButtonCase{"TextButton", QColor(0x0D, 0x15, 0x3A), Qt::white, "Ofont", 14, 9,
                                                      Qt::black, 1},
                                           ButtonCase{"ElevatedButton", QColor(0x0D, 0x15, 0x3A), Qt::white, nullptr, 15,
                                                      9, Qt::transparent, 0}),
                         [](const auto& info) { return std::string(info.param.component); });

}  // namespace
}  // namespace tovak
