// The apartment card in the running kiosk (real window, off-screen) against a
// sales server on loopback: its texts, features three to a row, the balcony
// and class labels, the restyled plan, and the empty body with its back
// control when the apartment cannot be loaded.

#include "card_plan.h"
#include "support/kiosk_screen.h"

#include "routers/app_router.h"
#include "routers/route_args.h"

#include "support/demo_server_thread.h"
#include "support/failing_plans.h"
#include "support/log_capture.h"

#include <QDir>
#include <QImage>

#include <thread>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// The record and the plan it points to both come from the loopback server. A test typically sets
// the record with serveFlat(), opens the card and reads the items by name. The plan answered in
// SetUp() serves unless a test gives another.
class ApartmentCardScreenTest : public test::KioskScreen {
 protected:
  void SetUp() override {
    test::KioskScreen::SetUp();
    server.answer("/plan.svg", test::CannedResponse{200, test::kCardPlan, "image/svg+xml"});
  }

  // The apartment the server answers for `id`: the sample with these changes.
  void serveFlat(const std::string& id, const nlohmann::json& changes) {
    // Keys not named in changes keep the sample's values, so a test that counts features or checks
    // for a missing label sets the flags itself. big_layout is set first and can be overridden the
    // same way.
    nlohmann::json flat = test::sample("flat.json");
    flat["big_layout"] = server.baseUrl() + "/plan.svg";
    for (const auto& [key, value] : changes.items()) flat[key] = value;
    server.answer("/api/flats/" + id, test::CannedResponse{200, flat.dump()});
  }

  void open(const QString& flatId) {
    root->router().push(ApartmentInfoRoute(ApartmentInfoRouteArgs(flatId)));
  }

  // The item must exist: the result of find() is used without a check, so wait for the card before
  // reading.
  QString text(const QString& name) { return find(name)->property("text").toString(); }

  void saveShot(const QString& name) {
    const QString dir = qEnvironmentVariable("TOVAK_SHOTS_DIR");
    if (!dir.isEmpty()) view.grabWindow().save(QDir(dir).filePath(name));
  }
};

TEST_F(ApartmentCardScreenTest, ShowsTheApartmentsFiguresFeaturesAndPlan) {
  // Four of the eight feature flags are true, so four tiles are expected, numbered 0 to 3 with no
  // gaps for the false ones. 40 times 250000 is not 1000000, so the total shown has to be the
  // record's own actual_price and not a product.
  serveFlat("51015", {{"studio", false}, {"room", 2}, {"area", 40}, {"floor", 5}, {"max_floor", 16},
                      {"actual_ppm", 250000}, {"actual_price", 1000000}, {"realty_class", "comfort"},
                      {"has_balcony", true}, {"has_terrace", false}, {"design", true}, {"whitebox", false},
                      {"two_bathrooms", true}, {"two_windows_room", false}, {"bathroom_window", false},
                      {"has_dressing_room", true}});
  open("51015");
  ASSERT_TRUE(waitFor("cardTotalPrice"));
  EXPECT_EQ(text("cardRoomTitle"), "2-комнатная");
  EXPECT_EQ(text("cardArea"), "40.0 м²");
  EXPECT_EQ(text("cardFloor"), "5 из 16");
  EXPECT_EQ(text("cardPricePerMetre"), "250000 ₽");
  EXPECT_EQ(text("cardTotalPrice"), "1 000 000 ₽");
  EXPECT_TRUE(shown("cardBalcony"));
  EXPECT_TRUE(shown("cardBalconySeparator"));
  EXPECT_TRUE(shown("cardComfort"));
  EXPECT_TRUE(shown("cardBack"));
  EXPECT_FALSE(shown("cardSpinner"));

  // Two white panels of equal width, 733 high, 20 apart.
  QQuickItem* plan = find("planPanel");
  QQuickItem* figures = find("figuresPanel");
  EXPECT_EQ(plan->height(), 733);
  EXPECT_EQ(figures->height(), 733);
  EXPECT_EQ(plan->width(), figures->width());
  EXPECT_EQ(figures->x() - (plan->x() + plan->width()), 20);

  // Four features: a full row of three, then one below the first.
  const QStringList labels = {"Наличие балкона/лоджии", "Мебель и техника", "Две ванные комнаты",
                              "Наличие гардеробной"};
  std::vector<QQuickItem*> tiles;
  for (int index = 0; index < 4; ++index) {
    QQuickItem* tile = waitFor("feature:" + QString::number(index));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->property("label").toString(), labels[index]);
    EXPECT_EQ(tile->height(), 44);
    tiles.push_back(tile);
  }
  EXPECT_EQ(find("feature:4"), nullptr);
  EXPECT_EQ(tiles[0]->y(), tiles[1]->y());
  EXPECT_EQ(tiles[1]->y(), tiles[2]->y());
  EXPECT_LT(tiles[0]->x(), tiles[1]->x());
  EXPECT_LT(tiles[1]->x(), tiles[2]->x());
  EXPECT_EQ(tiles[3]->x(), tiles[0]->x());
  // The fourth tile starts a second row: one tile height of 44 and a gap of 8 put it 52 below the
  // first.
  EXPECT_EQ(tiles[3]->y(), tiles[0]->y() + 44 + 8);

  // The plan, restyled and drawn in the left panel.
  ASSERT_TRUE(test::waitUntil([&] { return find("svgPicture") && find("svgPicture")->property("loaded").toBool(); }));
  // Of two fill entries in one style the later counts under CSS, so their order in this text
  // matters as much as their presence.
  EXPECT_TRUE(find("svgPicture")->property("svg").toString().contains("style=\"fill:#DCEBF5;fill:none;stroke:#3C3C3B;"));
  test::spin(100ms);
  saveShot("apartment_card_loopback.png");
}

TEST_F(ApartmentCardScreenTest, AStudioWithoutBalconyOfTheBusinessClassHasNeitherLabel) {
  // studio wins over room, so the title is the word for a studio and not a one-room label. The
  // terrace gives a feature tile but does not bring up the balcony label or its separator; with
  // the other flags false, tile 0 is also the last.
  serveFlat("7", {{"studio", true}, {"room", 1}, {"area", 38.75}, {"actual_price", 999}, {"realty_class", "business"},
                  {"has_balcony", false}, {"has_terrace", true}, {"design", false}, {"whitebox", false},
                  {"two_bathrooms", false}, {"two_windows_room", false}, {"bathroom_window", false},
                  {"has_dressing_room", false}});
  open("7");
  ASSERT_TRUE(waitFor("cardTotalPrice"));
  EXPECT_EQ(text("cardRoomTitle"), "Студия");
  EXPECT_EQ(text("cardArea"), "38.75 м²");
  EXPECT_EQ(text("cardTotalPrice"), "999 ₽");
  EXPECT_FALSE(shown("cardBalcony"));
  EXPECT_FALSE(shown("cardBalconySeparator"));
  EXPECT_FALSE(shown("cardComfort"));
  ASSERT_TRUE(waitFor("feature:0"));
  EXPECT_EQ(find("feature:0")->property("label").toString(), "Наличие террасы");
  EXPECT_EQ(find("feature:1"), nullptr);
}

TEST_F(ApartmentCardScreenTest, AnApartmentThatFailsToLoadLeavesAnEmptyBodyAndTheWayBack) {
  server.answer("/api/flats/404", test::CannedResponse{404, "{\"detail\":\"not found\"}"});
  open("404");
  ASSERT_TRUE(test::waitUntil([&] { return shown("cardBack"); }));
  EXPECT_FALSE(shown("cardSpinner"));
  EXPECT_EQ(find("cardTotalPrice"), nullptr);
  EXPECT_EQ(find("planPanel"), nullptr);
  EXPECT_TRUE(test::waitUntil([&] { return find("cardLogo")->width() > 0; })) << "the title bar stays";
  saveShot("apartment_card_error.png");

  // A failed load leaves the card on the route stack; leaving it is up to the visitor.
  ASSERT_EQ(routeNames(), (QStringList{"MainRoute", "ApartmentInfoRoute"}));
  tap("cardBack");
  EXPECT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MainRoute"}; }));
}

// The logo is a button with a green touch ripple of radius 119: it grows
// from under the finger and stays inside the button.
TEST_F(ApartmentCardScreenTest, TheLogoRipplesGreenAndOpensTheMenuAboveTheCard) {
  serveFlat("51015", {});
  open("51015");
  ASSERT_TRUE(waitFor("cardTotalPrice"));
  QQuickItem* logo = waitFor("cardLogo");
  ASSERT_NE(logo, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return logo->width() > 0; })) << "the logo is drawn";
  QQuickItem* splash = find("touchSplash", logo);
  ASSERT_NE(splash, nullptr);
  test::spin(100ms);
  const QImage before = view.grabWindow();
  // The finger goes down 12 from the right edge, so the full circle of radius 119 would reach 107
  // past the button. The point checked later, 20 past the edge, is 32 from the finger: unchanged
  // pixels there show that the ripple is clipped.
  const QPoint press = logo->mapToScene(QPointF(logo->width() - 12, logo->height() / 2)).toPoint();
  QTest::mousePress(&view, Qt::LeftButton, {}, press);
  // Full size is a width of 238, twice the radius. The button is still held down, so the picture
  // is taken with the ripple at its widest.
  ASSERT_TRUE(test::waitUntil([&] { return splash->width() == 2 * 119; })) << splash->width();
  EXPECT_EQ(splash->mapToScene(QPointF(119, 119)).toPoint(), press);
  const QImage held = view.grabWindow();
  test::saveShot(view, "apartment_card_logo_ripple");
  // Greener than before beside the finger, inside the button; the same just
  // right of the button, though within 119 of the finger.
  const QPoint inside = press - QPoint(4, 0);
  // Green minus red is compared with the same pixel before the press, so the check does not depend
  // on the logo's own colour at that spot.
  EXPECT_GT(qGreen(held.pixel(inside)) - qRed(held.pixel(inside)),
            qGreen(before.pixel(inside)) - qRed(before.pixel(inside)));
  const QPoint beyond = logo->mapToScene(QPointF(logo->width() + 20, logo->height() / 2)).toPoint();
  EXPECT_EQ(held.pixel(beyond), before.pixel(beyond));
  // The release completes the tap, and that opens the menu above the card, which stays on the
  // stack.
  QTest::mouseRelease(&view, Qt::LeftButton, {}, press);
  EXPECT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MainRoute", "ApartmentInfoRoute", "MenuRoute"}; }));
}

// A plan that cannot be fetched or cannot be restyled: the left panel stays
// white, the figures show regardless.
TEST_F(ApartmentCardScreenTest, APlanThatFailsLeavesTheLeftPanelEmptyAndTheFiguresShown) {
  for (const test::FailingPlan& c : test::failingPlans()) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so a message from an earlier plan cannot end the wait below.
    test::LogCapture log;
    server.answer("/plan.svg", c.answer);
    serveFlat("51015", {{"actual_price", 1000000}, {"room", 2}, {"studio", false}});
    open("51015");
    ASSERT_TRUE(waitFor("cardTotalPrice"));
    // An empty panel proves nothing while the plan is still on its way. The log entry marks the
    // point where the failure has been met.
    ASSERT_TRUE(test::waitUntil([&] { return log.messages().filter("[--- ").size() > 0; }))
        << log.messages().join(" | ").toStdString();
    test::spin(200ms);
    QQuickItem* panel = find("planPanel");
    ASSERT_NE(panel, nullptr);
    QQuickItem* picture = find("svgPicture", panel);
    EXPECT_TRUE(!picture || !picture->property("loaded").toBool());
    const QImage shot = view.grabWindow();
    // The rectangle leaves out 30 on each side of the panel, and is cut to the picture's bounds
    // because QImage::pixel() needs coordinates inside the image.
    const QRect inner = QRectF(panel->mapToScene(QPointF(30, 30)), QSizeF(panel->width() - 60, panel->height() - 60))
                            .toRect()
                            .intersected(shot.rect());
    int drawn = 0;
    // Looks at every second pixel in both directions, about a quarter of the area; one that is not
    // pure white counts as drawn.
    for (int y = inner.top(); y <= inner.bottom(); y += 2)
      for (int x = inner.left(); x <= inner.right(); x += 2) drawn += shot.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(drawn, 0) << "the left panel is empty";
    EXPECT_TRUE(shown("figuresPanel"));
    EXPECT_EQ(text("cardRoomTitle"), "2-комнатная");
    EXPECT_EQ(text("cardTotalPrice"), "1 000 000 ₽");
    saveShot(QStringLiteral("apartment_card_plan_failed_%1.png").arg(c.name).replace(' ', '_'));
    tap("cardBack");
    ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MainRoute"}; }));
  }
}

// The demo sales server's apartment, as the demo shows it: the record through
// the kiosk's server, the plan from the demo server itself.
TEST_F(ApartmentCardScreenTest, ADemoApartmentShowsItsRestyledPlan) {
  test::DemoServerThread demo;
  const int port = demo.port();
  ASSERT_GT(port, 0);
  httplib::Client client("127.0.0.1", port);
  const auto page = client.Get("/api/flats?limit=50");
  ASSERT_TRUE(page && page->status == 200);
  // A two-room apartment or larger, with a balcony when there is one.
  const nlohmann::json results = nlohmann::json::parse(page->body)["results"];
  nlohmann::json chosen;
  // The first apartment with two rooms or more is taken, and a later one replaces it if it has a
  // balcony. So the last with a balcony is used, or the first large one when there is none.
  for (const nlohmann::json& flat : results)
    if (flat["room"].get<int>() >= 2 && (chosen.is_null() || flat["has_balcony"] == true)) chosen = flat;
  ASSERT_FALSE(chosen.is_null()) << page->body.substr(0, 300);
  const std::string id = std::to_string(chosen["id"].get<std::int64_t>());
  // big_layout is left as the demo server wrote it, unlike in serveFlat(), so the plan is fetched
  // from there.
  server.answer("/api/flats/" + id, test::CannedResponse{200, client.Get("/api/flats/" + id)->body});

  open(QString::fromStdString(id));
  ASSERT_TRUE(waitFor("cardTotalPrice"));
  EXPECT_TRUE(test::waitUntil(
      [&] { return find("svgPicture") && find("svgPicture")->property("loaded").toBool(); }, std::chrono::seconds(10)));
  EXPECT_TRUE(test::waitUntil([&] { return find("cardLogo")->width() > 0; }));
  test::spin(300ms);
  saveShot("apartment_card_demo.png");
}

}  // namespace
}  // namespace tovak
