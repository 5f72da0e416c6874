// The scale model mirroring the search (LIGHT_SEARCH_RESULTS) in the running
// kiosk against a sales server on loopback and a device server on the
// lighting line: the list's apartments, the card's apartment alone, the page
// below lit again when the card closes, an article without a number, the
// menu; with the switch absent, the commands the kiosk always sent; and the
// virtual scale model's window lighting a filtered search from the demo
// sales server.

#include "support/demo_server_thread.h"
#include "support/kiosk_screen.h"
#include "support/log_capture.h"

#include "board_view.h"
#include "model_server.h"
#include "routers/app_router.h"
#include "routers/route_args.h"
#include "src/presintation/pages/apartment_selection_page/apartment_info_bloc.h"

#include <QPainter>
#include <QScreen>

#include <set>

namespace tovak {
namespace {

using namespace std::chrono_literals;

struct Apartment {
  std::int64_t id;
  std::string article;
  std::int64_t price;
};

// The unfiltered answer, in the server's order; the page shows it by
// ascending price: 12, 205, 31.
const std::vector<Apartment> kFound{{50031, "Т-1-31", 7350000}, {50012, "Т-1-12", 4850000}, {50205, "Т-2-205", 5100000}};
const QByteArray kFoundLit = "F999C0;\nF12C1;\nF205C1;\nF31C1;\n";
// The filtered answer; shown as 77, 140.
const std::vector<Apartment> kFiltered{{50140, "Т-2-140", 9100000}, {50077, "Т-1-77", 6200000}};

class ModelMirrorScreen : public test::KioskScreen {
 protected:
  void SetUp() override {
    test::KioskScreen::SetUp();
    server.answer("/api/floors/facets", test::CannedResponse{200, test::sampleText("facets.json")});
    answerList(kFound, kFiltered);
    for (const auto& list : {kFound, kFiltered})
      for (const Apartment& apartment : list) answerCard(apartment);
  }

  nlohmann::json flatJson(const Apartment& apartment) {
    nlohmann::json flat = test::sample("flat.json");
    flat["id"] = apartment.id;
    flat["article"] = apartment.article;
    flat["actual_price"] = apartment.price;
    flat["big_layout"] = "";  // no plan: nothing to fetch
    return flat;
  }

  void answerList(const std::vector<Apartment>& found, const std::vector<Apartment>& filtered) {
    server.answer("/api/flats", [this, found, filtered](const httplib::Request& request) {
      nlohmann::json results = nlohmann::json::array();
      for (const Apartment& apartment : request.has_param("limit") ? found : filtered)
        results.push_back(flatJson(apartment));
      const nlohmann::json page = {{"count", results.size()}, {"next", nullptr}, {"previous", nullptr}, {"results", results}};
      return test::CannedResponse{200, page.dump()};
    });
  }

  void answerCard(const Apartment& apartment) {
    server.answer("/api/flats/" + std::to_string(apartment.id), test::CannedResponse{200, flatJson(apartment).dump()});
  }

  // The floor plan's answer: apartments (id, number) in this order, each
  // with its card.
  void answerFloor(const std::vector<std::pair<std::int64_t, std::int64_t>>& flats) {
    server.answer("/api/floors_masterplan_redesign", test::CannedResponse{200, test::floorApartmentsAnswer(flats)});
    for (const auto& [id, number] : flats) answerCard({id, "A-2-" + std::to_string(number), 5000000});
  }

  // The list page, opened from the menu as a visitor does.
  void openSearchFromMenu() {
    root->router().push(MenuRoute());
    tap("menuEntry:ApartmentSelectionRoute");
    ASSERT_TRUE(test::waitUntil([&] { return shown("searchList"); }));
  }

  // A touch on an apartment's picture of the floor plan, once it is drawn.
  void tapApartment(const QString& name) {
    QQuickItem* picture = waitFor(name);
    ASSERT_TRUE(test::waitUntil([&] { return picture->property("status").toInt() == 1; }));
    tap(picture);
  }

  // Waits until the line has received `expected` since `from` (an offset into
  // what it received), the lamp delay passing at each look (the answers that
  // make the screens ask for lamps come meanwhile), then lets every lamp
  // still asked for come due: the bytes since `from` must be exactly
  // `expected`.
  ::testing::AssertionResult receives(qsizetype from, const QByteArray& expected) {
    test::waitUntil(
        [&] {
          lampDelayPasses();
          return lamps.received().size() - from >= expected.size();
        },
        5s);
    lampDelayPasses();
    test::spin(kLineCrossing);
    const QByteArray got = lamps.received().mid(from);
    if (got == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "received \"" << got.toStdString() << "\", expected \""
                                         << expected.toStdString() << "\"";
  }
  qsizetype mark() const { return lamps.received().size(); }
};

class ModelMirrorTest : public ModelMirrorScreen {
 protected:
  QString moreEnv() const override { return QStringLiteral("LIGHT_SEARCH_RESULTS=1\n"); }
};

TEST_F(ModelMirrorTest, ThreeFoundApartmentsSwitchAllOffThenTheirLampsInListOrderNoneBeforeHalfASecond) {
  root->router().push(MenuRoute());
  tap("menuEntry:ApartmentSelectionRoute");
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\nF999C0;\n"; }, 5s))
      << "the menu's all-off, then the list's: " << lamps.received().toStdString();
  EXPECT_TRUE(nothingBeforeTheLampDelay()) << "no apartment before half a second";
  ASSERT_TRUE(receives(0, "F999C0;\n" + kFoundLit));
}

TEST_F(ModelMirrorTest, AFilteredListReplacesThemAllOffFirst) {
  openSearchFromMenu();
  ASSERT_TRUE(receives(0, "F999C0;\n" + kFoundLit));
  const qsizetype before = mark();
  tap("openFilter");
  ASSERT_TRUE(waitFor("roomToggle:2"));
  tap("filterApply");
  EXPECT_TRUE(receives(before, "F999C0;\nF77C1;\nF140C1;\n"));
}

TEST_F(ModelMirrorTest, ACardFromTheListShowsItsApartmentAloneAndClosingItLightsTheListAgain) {
  openSearchFromMenu();
  ASSERT_TRUE(receives(0, "F999C0;\n" + kFoundLit));
  qsizetype before = mark();
  root->router().push(ApartmentInfoRoute(ApartmentInfoRouteArgs("50205")));
  ASSERT_TRUE(waitFor("cardBack"));
  EXPECT_TRUE(receives(before, "F999C0;\nF205C1;\n"));

  before = mark();
  tap("cardBack");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"ApartmentSelectionRoute"}; }));
  EXPECT_TRUE(receives(before, kFoundLit));
}

TEST_F(ModelMirrorTest, ACardFromTheFloorPlanThenClosingItLightsTheFloorAgain) {
  answerFloor({{50066, 66}, {50067, 67}});
  root->router().push(SelectFlatRoute(SelectFlatRouteArgs(Sections::first, "1086-7", 7, 2)));
  ASSERT_TRUE(receives(0, "F999C0;\nF66C1;\nF67C1;\n"));

  qsizetype before = mark();
  tapApartment("apartment:50067");
  ASSERT_TRUE(waitFor("cardBack"));
  EXPECT_TRUE(receives(before, "F999C0;\nF67C1;\n"));

  before = mark();
  tap("cardBack");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MainRoute", "SelectFlatRoute"}; }));
  EXPECT_TRUE(receives(before, "F999C0;\nF66C1;\nF67C1;\n"));
}

TEST_F(ModelMirrorTest, AnApartmentWhoseArticleGivesNoNumberStaysDarkAndIsLoggedOnce) {
  answerList({{50012, "Т-1-12", 4850000}, {50099, "Т-1", 5000000}, {50031, "Т-1-31", 7350000}}, kFiltered);
  answerCard({50099, "Т-1", 5000000});
  test::LogCapture log;
  openSearchFromMenu();
  ASSERT_TRUE(receives(0, "F999C0;\nF999C0;\nF12C1;\nF31C1;\n"));

  // Its card lights nothing, and back on the list the others light again.
  qsizetype before = mark();
  root->router().push(ApartmentInfoRoute(ApartmentInfoRouteArgs("50099")));
  ASSERT_TRUE(waitFor("cardBack"));
  EXPECT_TRUE(receives(before, "F999C0;\n"));
  before = mark();
  tap("cardBack");
  EXPECT_TRUE(receives(before, "F999C0;\nF12C1;\nF31C1;\n"));

  QStringList dark;
  for (const QString& line : log.messages(QStringLiteral("tovak.app")))
    if (line.contains(QStringLiteral("stays dark"))) dark << line;
  EXPECT_EQ(dark, QStringList{QString::fromUtf8(
                      "[--- article \"Т-1\" has 2 parts, no part 3 (apartment 50099 stays dark on the model) ---]")});
}

TEST_F(ModelMirrorTest, ACardThatFailsToLoadShowsNothingOnTheModel) {
  openSearchFromMenu();
  ASSERT_TRUE(receives(0, "F999C0;\n" + kFoundLit));
  server.answer("/api/flats/50205", test::CannedResponse{500, "{}"});
  const qsizetype before = mark();
  root->router().push(ApartmentInfoRoute(ApartmentInfoRouteArgs("50205")));
  EXPECT_TRUE(receives(before, "F999C0;\n"));
}

struct MenuCase {
  const char* name;
  const char* control;
  QByteArray afterwards;
};

class ModelMirrorMenuTest : public ModelMirrorTest, public ::testing::WithParamInterface<MenuCase> {};

// The menu itself takes no part: opening it leaves the lamps, and leaving it
// switches them off as always; closing it brings the list back on top.
TEST_P(ModelMirrorMenuTest, TheMenuAboveTheList) {
  openSearchFromMenu();
  ASSERT_TRUE(receives(0, "F999C0;\n" + kFoundLit));
  const qsizetype before = mark();
  tap("searchMenuButton");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames().last() == "MenuRoute"; }));
  lampDelayPasses();
  test::spin(kLineCrossing);
  EXPECT_EQ(mark(), before) << "opening the menu switches nothing";
  tap(GetParam().control);
  EXPECT_TRUE(receives(before, GetParam().afterwards));
}

INSTANTIATE_TEST_SUITE_P(Controls, ModelMirrorMenuTest,
                         ::testing::Values(MenuCase{"Closed", "menuClose", "F999C0;\n" + kFoundLit},
                                           MenuCase{"LeftByAnEntry", "menuEntry:AboutProjectRoute", "F999C0;\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

using ModelMirrorSwitchedOffTest = ModelMirrorScreen;

TEST_F(ModelMirrorSwitchedOffTest, WithTheSwitchAbsentTheListAndTheCardsSwitchNothing) {
  openSearchFromMenu();
  ASSERT_TRUE(waitFor("apartment:2"));
  root->router().push(ApartmentInfoRoute(ApartmentInfoRouteArgs("50205")));
  ASSERT_TRUE(waitFor("cardBack"));
  tap("cardBack");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames().last() == "ApartmentSelectionRoute"; }));
  EXPECT_TRUE(receives(0, "F999C0;\n")) << "the menu entry's all-off alone";

  answerFloor({{50066, 66}, {50067, 67}});
  root->router().replaceAll({MainRoute()});
  const qsizetype floorFrom = mark();
  root->router().push(SelectFlatRoute(SelectFlatRouteArgs(Sections::first, "1086-7", 7, 2)));
  ASSERT_TRUE(receives(floorFrom, "F999C0;\nF66C1;\nF67C1;\n")) << "the floor plan's own lighting";
  const qsizetype before = mark();
  tapApartment("apartment:50067");
  ASSERT_TRUE(waitFor("cardBack"));
  tap("cardBack");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames().last() == "SelectFlatRoute"; }));
  EXPECT_TRUE(receives(before, "")) << "the card and its closing send nothing";
}

// The kiosk and the virtual scale model (its server and window) side by
// side, on the demo sales server's apartments.
class ModelMirrorOnTheVirtualModelTest : public test::KioskScreen {
 protected:
  ModelMirrorOnTheVirtualModelTest() { EXPECT_TRUE(model.listen(QHostAddress::LocalHost, 0)); }

  QString moreEnv() const override {
    return QStringLiteral("LIGHT_SEARCH_RESULTS=1\nNAME_PORT=socket://127.0.0.1:%1\n").arg(model.port());
  }

  // The apartments' numbers as their articles give them: the third part.
  static std::set<int> numbersOf(const std::vector<FlatNewInfo>& flats) {
    std::set<int> numbers;
    for (const FlatNewInfo& flat : flats) numbers.insert(flat.article.split(u'-').value(2).toInt());
    return numbers;
  }

  const std::vector<FlatNewInfo>* shownList() {
    const auto* loaded = std::get_if<LoadedApartmentState>(&root->scope().get<ApartmentInfoBloc>()->state());
    return loaded ? &loaded->flats : nullptr;
  }

  model::ModelServer model{[](const QString&) {}, [](const QString&) {}};
};

TEST_F(ModelMirrorOnTheVirtualModelTest, AFilterAppliedLightsTheFilteredApartmentsOnTheModelsWindow) {
  test::DemoServerThread demo;
  ASSERT_GT(demo.port(), 0);
  server.answer("/api/flats", demo.forwarder());
  server.answer("/api/floors/facets", demo.forwarder());
  model::BoardWindow board(model.board());
  QObject::connect(&model, &model::ModelServer::boardChanged, &board, [&board] { board.update(); });
  board.resize(960, 1080);
  board.show();

  root->router().push(MenuRoute());
  tap("menuEntry:ApartmentSelectionRoute");
  ASSERT_TRUE(waitFor("apartment:0"));
  // The dialog's saved choices take the holder's place of the list meanwhile.
  ASSERT_NE(shownList(), nullptr);
  const std::set<int> unfiltered = numbersOf(*shownList());
  tap("openFilter");
  // Fifty entries fetch and restyle their plans on the same loop meanwhile.
  ASSERT_TRUE(test::waitUntil([&] { return shown("roomToggle:3"); }, 20s));
  tap("roomToggle:3");
  ASSERT_TRUE(test::waitUntil([&] { return find("roomToggle:3")->property("checked").toBool(); }));
  const std::size_t before = server.targets().size();
  tap("filterApply");
  ASSERT_TRUE(test::waitUntil([&] { return server.targets().size() > before && shownList(); }, 20s));
  const std::set<int> filtered = numbersOf(*shownList());
  ASSERT_FALSE(filtered.empty());
  ASSERT_NE(filtered, unfiltered) << "the filter changed the list";

  ASSERT_TRUE(test::waitUntil(
      [&] {
        lampDelayPasses();
        return model.board().litLamps() == filtered;
      },
      5s));
  lampDelayPasses();
  test::spin(kLineCrossing);
  EXPECT_EQ(model.board().litLamps(), filtered) << "exactly the filtered apartments, nothing later";
  ASSERT_TRUE(waitFor("apartment:0"));
  test::spin(500ms);  // the window's frames, for the picture below

  const QString folder = qEnvironmentVariable("TOVAK_SHOTS_DIR");
  if (folder.isEmpty()) return;
  const QImage kiosk = view.grabWindow();
  const QImage lamps = board.screen()->grabWindow(board.winId()).toImage();
  ASSERT_FALSE(lamps.isNull());
  QImage both(kiosk.width() + lamps.width(), std::max(kiosk.height(), lamps.height()), QImage::Format_RGB32);
  both.fill(Qt::black);
  QPainter painter(&both);
  painter.drawImage(0, 0, kiosk);
  painter.drawImage(kiosk.width(), 0, lamps);
  painter.end();
  both.save(folder + QStringLiteral("/model_mirror_filtered.png"));
}

}  // namespace
}  // namespace tovak
