// The search by parameters in the running kiosk (real window, off-screen)
// against a sales server on loopback: from the menu to the list, the entries'
// texts, expanding an entry, the card behind "Подробнее", and the filter
// dialog's toggles and slider reaching the filtered request.

#include "support/kiosk_screen.h"

#include "routers/app_router.h"

#include "support/demo_server_thread.h"
#include "support/failing_plans.h"
#include "support/log_capture.h"

#include <QDir>
#include <QPointer>
#include <QUrlQuery>

#include <algorithm>
#include <functional>

#include <thread>

namespace tovak {
namespace {

using namespace std::chrono_literals;

const std::string kPlan =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 300 400\">\n"
    "<style type=\"text/css\">\n\t.st0{fill:#DCEBF5;}\n\t.st1{fill:none;stroke:#3C3C3B;stroke-width:8;}\n</style>\n"
    "<g>\n\t<rect class=\"st0 st1\" x=\"10\" y=\"10\" width=\"280\" height=\"380\"/>\n</g>\n</svg>\n";

class SearchListScreenTest : public test::KioskScreen {
 protected:
  void SetUp() override {
    test::KioskScreen::SetUp();
    server.answer("/plan.svg", test::CannedResponse{200, kPlan, "image/svg+xml"});
    server.answer("/api/floors/facets", test::CannedResponse{200, test::sampleText("facets.json")});
    server.answer("/api/flats", [this](const httplib::Request& request) {
      const bool filtered = !request.has_param("limit");
      nlohmann::json page = {{"count", 0}, {"next", nullptr}, {"previous", nullptr}};
      nlohmann::json results = nlohmann::json::array();
      if (filtered) {
        results.push_back(flatJson(21, false, 2, 54.3, 9100000, "9", "business", false));
        results.push_back(flatJson(22, false, 1, 40, 6200000, "3", "comfort", true));
      } else {
        results.push_back(flatJson(15, false, 2, 54, 7350000, "7", "comfort", true));
        results.push_back(flatJson(16, true, 1, 24.5, 4850000, "2", "business", false));
        results.push_back(flatJson(17, false, 3, 80.25, 5100000, "12", "premium", true));
      }
      page["count"] = results.size();
      page["results"] = results;
      return test::CannedResponse{200, page.dump()};
    });
  }

  nlohmann::json flatJson(std::int64_t id, bool studio, int room, double area, std::int64_t price,
                          const std::string& floor, const std::string& realtyClass, bool balcony) {
    nlohmann::json flat = test::sample("flat.json");
    flat["id"] = id;
    flat["studio"] = studio;
    flat["room"] = room;
    flat["area"] = area;
    flat["actual_price"] = price;
    flat["floor"] = floor;
    flat["max_floor"] = 16;
    flat["realty_class"] = realtyClass;
    flat["has_balcony"] = balcony;
    flat["big_layout"] = server.baseUrl() + "/plan.svg";
    return flat;
  }

  std::vector<std::string> listRequests() const {
    std::vector<std::string> requests;
    for (const std::string& target : server.targets())
      if (target.rfind("/api/flats?", 0) == 0) requests.push_back(target.substr(target.find('?') + 1));
    return requests;
  }

  QString text(const QString& name, QQuickItem* from = nullptr) {
    QQuickItem* item = find(name, from);
    return item ? item->property("text").toString() : QStringLiteral("<none>");
  }

  // The search page, opened from the menu as a visitor does.
  void openSearchFromMenu() {
    root->router().push(MenuRoute());
    tap("menuEntry:ApartmentSelectionRoute");
    // The main page below the menu is released: no control leads back to it.
    ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"ApartmentSelectionRoute"}; }));
    ASSERT_TRUE(test::waitUntil([&] { return shown("apartment:2"); }));
  }

  void saveShot(const QString& name) {
    const QString dir = qEnvironmentVariable("TOVAK_SHOTS_DIR");
    if (!dir.isEmpty()) view.grabWindow().save(QDir(dir).filePath(name));
  }

  // Touches a field and types over its text.
  void typeInto(const QString& field, const QString& text) {
    tap(waitFor(field));
    ASSERT_TRUE(test::waitUntil([&] { return find(field)->hasActiveFocus(); }));
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text) QTest::keyClick(&view, c.toLatin1());
  }

  // A handle of the slider of that name ("first" or "second") and its value.
  QObject* sliderNode(const QString& slider, const char* which) {
    QQuickItem* item = waitFor(slider);
    return item ? item->property(which).value<QObject*>() : nullptr;
  }
  QQuickItem* handle(QObject* node) { return node ? node->property("handle").value<QQuickItem*>() : nullptr; }
  double value(QObject* node) { return node ? node->property("value").toDouble() : -1; }

  // Drags from the item's centre by dx, in small steps, as a finger does.
  void drag(QQuickItem* item, int dx) {
    ASSERT_NE(item, nullptr);
    const QPoint start = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mousePress(&view, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 10; ++step) {
      QMouseEvent move(QEvent::MouseMove, start + QPoint(dx * step / 10, 0), view.mapToGlobal(start + QPoint(dx * step / 10, 0)),
                       Qt::NoButton, Qt::LeftButton, {});
      QCoreApplication::sendEvent(&view, &move);
      test::spin(10ms);
    }
    QTest::mouseRelease(&view, Qt::LeftButton, {}, start + QPoint(dx, 0));
  }
};

TEST_F(SearchListScreenTest, TheListShowsTheCountAndEachApartmentsTexts) {
  openSearchFromMenu();
  EXPECT_EQ(text("searchCount"), "3 квартир");
  ASSERT_EQ(listRequests().size(), 1u);
  EXPECT_EQ(listRequests()[0], "filter_type=price&project=dom-na-tovak&limit=50");
  // Ascending price, the sort the dialog starts with.
  QQuickItem* first = find("apartment:0");
  QQuickItem* second = find("apartment:1");
  QQuickItem* third = find("apartment:2");
  EXPECT_EQ(text("roomTitle", first), "Студия");
  EXPECT_EQ(text("areaText", first), "24.5 м²");
  EXPECT_EQ(text("priceText", first), "4850000 ₽");
  EXPECT_EQ(find("floorText", first)->property("value").toString(), "2/16 этаж");
  EXPECT_EQ(find("classLabel", first)->property("value").toString(), "Бизнес-класс");
  EXPECT_EQ(text("roomTitle", second), "3-комнатная");
  EXPECT_EQ(text("areaText", second), "80.25 м²");
  EXPECT_FALSE(find("classLabel", second)->isVisible()) << "no label for another class";
  EXPECT_EQ(text("roomTitle", third), "2-комнатная");
  EXPECT_EQ(text("areaText", third), "54.0 м²");
  EXPECT_EQ(find("floorText", third)->property("value").toString(), "7/16 этаж");
  EXPECT_EQ(find("classLabel", third)->property("value").toString(), "Комфорт-класс");
  for (QQuickItem* entry : {first, second, third}) EXPECT_EQ(entry->height(), 137);
  EXPECT_EQ(second->y() - (first->y() + first->height()), 24);
  EXPECT_FALSE(shown("searchSpinner"));
  test::spin(300ms);
  saveShot("search_list.png");
}

TEST_F(SearchListScreenTest, ThePlusExpandsAnEntryAndDetailsOpensItsCard) {
  openSearchFromMenu();
  QQuickItem* entry = find("apartment:2");
  EXPECT_FALSE(find("details", entry)->mapToItem(entry, QPointF(0, 0)).y() < entry->height())
      << "cut off below the collapsed box";
  // Every height the entry takes on its way, whatever the machine's pace.
  QList<qreal> heights;
  QObject watching;
  QObject::connect(entry, &QQuickItem::heightChanged, &watching, [&] { heights << entry->height(); });
  tap(find("expandButton", entry));
  ASSERT_TRUE(test::waitUntil([&] { return entry->height() == 1017; }));
  EXPECT_TRUE(std::any_of(heights.begin(), heights.end(), [](qreal height) { return height > 137 && height < 1017; }))
      << "the height animates";
  EXPECT_EQ(find("largePlan", entry)->height(), 600);
  // Scrolled so that the whole entry shows.
  QMetaObject::invokeMethod(find("searchEntries"), "positionViewAtIndex", Q_ARG(int, 2), Q_ARG(int, 2));
  test::spin(300ms);
  saveShot("search_list_expanded.png");

  server.answer("/api/flats/15", test::CannedResponse{200, flatJson(15, false, 2, 54, 7350000, "7", "comfort", true).dump()});
  tap(find("details", entry));
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"ApartmentSelectionRoute", "ApartmentInfoRoute"}; }));
  EXPECT_EQ(root->router().stack().back().route.args->toPageProperties().value("flatId").toString(), "15");
  tap("cardBack");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"ApartmentSelectionRoute"}; }));
  test::spin(300ms);
  EXPECT_EQ(listRequests().size(), 1u) << "coming back from the card asks for no list";
  EXPECT_EQ(find("apartment:2"), entry) << "the same entries";

  QMetaObject::invokeMethod(find("searchEntries"), "positionViewAtIndex", Q_ARG(int, 2), Q_ARG(int, 0));
  test::spin(100ms);
  tap(find("expandButton", entry));
  EXPECT_TRUE(test::waitUntil([&] { return entry->height() == 137; }));
}

// With the apartment's link configured, an expanded entry shows no QR code
// (its plan takes the entry's whole width; the card with its code is one
// touch away), and the card behind "Подробнее" does.
class SearchListWithLinkTest : public SearchListScreenTest {
 protected:
  QString moreEnv() const override { return QStringLiteral("APARTMENT_LINK=https://tovak.example/flats/{id}\n"); }

  static bool holdsCode(QQuickItem* item) {
    if (item->inherits("tovak::QrCodeView")) return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(), holdsCode);
  }
};

TEST_F(SearchListWithLinkTest, AnExpandedEntryShowsNoCodeAndItsCardDoes) {
  openSearchFromMenu();
  QQuickItem* entry = find("apartment:2");
  tap(find("expandButton", entry));
  ASSERT_TRUE(test::waitUntil([&] { return entry->height() == 1017; }));
  EXPECT_FALSE(holdsCode(find("searchEntries")));

  QMetaObject::invokeMethod(find("searchEntries"), "positionViewAtIndex", Q_ARG(int, 2), Q_ARG(int, 2));
  test::spin(300ms);
  server.answer("/api/flats/15", test::CannedResponse{200, flatJson(15, false, 2, 54, 7350000, "7", "comfort", true).dump()});
  tap(find("details", entry));
  ASSERT_TRUE(test::waitUntil([&] { return find("cardCode") && find("cardCode")->property("shown").toBool(); }));
}

TEST_F(SearchListScreenTest, TheFilterDialogsTogglesAndSliderReachTheFilteredRequest) {
  openSearchFromMenu();
  tap("openFilter");
  ASSERT_TRUE(waitFor("filterBox"));
  EXPECT_EQ(find("filterBox")->width(), 900);
  EXPECT_EQ(find("filterBox")->height(), 730);
  ASSERT_TRUE(waitFor("roomToggle:4"));
  tap("roomToggle:2");
  tap("roomToggle:1");
  ASSERT_TRUE(test::waitUntil([&] { return find("roomToggle:1")->property("checked").toBool(); }));

  QQuickItem* slider = waitFor("priceSlider");
  ASSERT_NE(slider, nullptr);
  auto* firstNode = slider->property("first").value<QObject*>();
  ASSERT_NE(firstNode, nullptr);
  auto* handle = firstNode->property("handle").value<QQuickItem*>();
  drag(handle, 120);
  const double dragged = firstNode->property("value").toDouble();
  EXPECT_GT(dragged, 4850000.0);
  const QString fromText = find("priceFrom")->property("text").toString();
  EXPECT_EQ(fromText, QString::number(static_cast<qint64>(dragged)));
  test::spin(300ms);
  saveShot("search_filter_dialog.png");

  const std::size_t before = listRequests().size();
  tap("filterApply");
  ASSERT_TRUE(test::waitUntil([&] { return listRequests().size() == before + 1 && shown("apartment:1"); }));
  EXPECT_FALSE(shown("filterBox")) << "the dialog is gone";
  EXPECT_EQ(listRequests().back(),
            "filter_type=price&project=dom-na-tovak&room=2%2C1&building=&floor_0=&floor_1=&price_0=" +
                fromText.toStdString() + ".0&price_1=15200000.0&euro=");
  EXPECT_EQ(text("searchCount"), "2 квартир");
  EXPECT_EQ(text("priceText", find("apartment:0")), "6200000 ₽");
  EXPECT_EQ(routeNames(), (QStringList{"ApartmentSelectionRoute"}));
  test::spin(300ms);
  EXPECT_EQ(listRequests().size(), before + 1) << "coming back from the dialog asks for no other list";

  // Reopened, it shows what was chosen.
  tap("openFilter");
  ASSERT_TRUE(waitFor("roomToggle:2"));
  EXPECT_TRUE(find("roomToggle:2")->property("checked").toBool());
  EXPECT_TRUE(find("roomToggle:1")->property("checked").toBool());
  EXPECT_FALSE(find("roomToggle:3")->property("checked").toBool());
  EXPECT_EQ(find("priceFrom")->property("text").toString(), fromText + ".0");
  tap("filterClose");
  EXPECT_TRUE(test::waitUntil([&] { return !find("filterBox") && listRequests().size() == before + 2; }));
}

// Typing into the floor fields: the enter key and leaving a field both cut the
// text at its point and save, and the close icon applies like "Применить".
TEST_F(SearchListScreenTest, SubmittedAndLeftFieldsAreCutAndSavedAndTheCloseIconApplies) {
  openSearchFromMenu();
  tap("openFilter");
  // From above to swaps nothing: each handle stands where its field says.
  QQuickItem* slider = waitFor("floorSlider");
  ASSERT_NE(slider, nullptr);
  auto handles = [&] {
    return std::make_pair(slider->property("first").value<QObject*>()->property("value").toDouble(),
                          slider->property("second").value<QObject*>()->property("value").toDouble());
  };
  typeInto("floorFrom", "14");
  QTest::keyClick(&view, Qt::Key_Return);
  typeInto("floorTo", "4");
  QTest::keyClick(&view, Qt::Key_Return);
  EXPECT_TRUE(test::waitUntil([&] { return handles() == std::make_pair(14.0, 4.0); }))
      << handles().first << " " << handles().second;

  typeInto("floorFrom", "7.9");
  QTest::keyClick(&view, Qt::Key_Return);
  EXPECT_TRUE(test::waitUntil([&] { return text("floorFrom") == "7"; })) << text("floorFrom").toStdString();
  typeInto("floorTo", "12.5");
  tap("priceFrom");  // the floor's to field loses the focus
  EXPECT_TRUE(test::waitUntil([&] { return text("floorTo") == "12"; })) << text("floorTo").toStdString();
  typeInto("priceTo", "9000000");  // still in the field when the dialog closes
  EXPECT_EQ(handles(), std::make_pair(7.0, 12.0));

  const std::size_t before = listRequests().size();
  tap("filterClose");
  ASSERT_TRUE(test::waitUntil([&] { return listRequests().size() == before + 1 && shown("searchList"); }));
  EXPECT_FALSE(shown("filterBox"));
  EXPECT_EQ(listRequests().back(),
            "filter_type=price&project=dom-na-tovak&room=&building=&floor_0=7&floor_1=12&price_0=4850000.0&"
            "price_1=9000000.0&euro=");
}

// After every update a field shows exactly what it keeps, also when that is
// what it kept before: "1.5" typed where the floor's "1" stands shows "1".
TEST_F(SearchListScreenTest, AnUpdatedFieldShowsExactlyWhatItKeeps) {
  openSearchFromMenu();
  tap("openFilter");
  ASSERT_TRUE(waitFor("floorFrom"));
  struct Case {
    const char* field;
    const char* typed;
    bool submitted;  // the enter key, else the field is left
    const char* shown;
  };
  const Case cases[] = {
      {"floorFrom", "1.5", false, "1"},  // the facet's lowest floor, kept as it stood
      {"floorTo", "16.75", true, "16"},
      {"floorFrom", "3.2", true, "3"},
      {"floorFrom", "3.9", false, "3"},
      {"priceFrom", "4850000.9", true, "4850000"},
      {"priceFrom", "4850000.2", false, "4850000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    typeInto(c.field, c.typed);
    if (c.submitted)
      QTest::keyClick(&view, Qt::Key_Return);
    else
      tap("priceTo");  // another field takes the focus
    EXPECT_TRUE(test::waitUntil([&] { return text(c.field) == c.shown; })) << text(c.field).toStdString();
  }
  const std::size_t before = listRequests().size();
  tap("filterApply");
  ASSERT_TRUE(test::waitUntil([&] { return listRequests().size() == before + 1; }));
  EXPECT_NE(listRequests().back().find("floor_0=3&floor_1=16&price_0=4850000.0&price_1=15200000.0&"),
            std::string::npos)
      << listRequests().back();
}

// A dragged handle stops at the other one, so the range never turns over;
// the request carries the two ends in order.
TEST_F(SearchListScreenTest, ADraggedHandleStopsAtTheOtherOne) {
  openSearchFromMenu();
  tap("openFilter");
  QObject* lower = sliderNode("priceSlider", "first");
  QObject* upper = sliderNode("priceSlider", "second");
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(upper, nullptr);
  drag(handle(upper), -236);  // to about the middle
  const double middle = value(upper);
  EXPECT_GT(middle, 4850000.0);
  EXPECT_LT(middle, 15200000.0);
  drag(handle(lower), 400);  // far past it
  EXPECT_EQ(value(lower), middle);
  EXPECT_EQ(text("priceFrom"), text("priceTo"));
  drag(handle(upper), -400);  // the upper one, lying on the lower, down past it
  EXPECT_EQ(value(upper), middle);
  EXPECT_EQ(value(lower), middle);
  drag(handle(upper), 100);
  const double top = value(upper);
  EXPECT_GT(top, middle) << "it still moves up";
  test::saveShot(view, "search_filter_handles_met");

  const std::size_t before = listRequests().size();
  tap("filterApply");
  ASSERT_TRUE(test::waitUntil([&] { return listRequests().size() == before + 1; }));
  const QString query = QString::fromStdString(listRequests().back());
  const QUrlQuery sent(query);
  EXPECT_EQ(sent.queryItemValue("price_0").toDouble(), middle) << query.toStdString();
  EXPECT_EQ(sent.queryItemValue("price_1").toDouble(), top) << query.toStdString();
}

// Facets that fail while the dialog is open, by a transport error or by a
// status of 500: the spinner stays, and both close controls still apply the
// choices saved earlier and close the dialog.
struct FacetFailure {
  const char* name;
  bool transport;
  const char* control;
};

class FacetFailureTest : public SearchListScreenTest, public ::testing::WithParamInterface<FacetFailure> {};

TEST_P(FacetFailureTest, TheSpinnerStaysAndTheCloseControlStillApplies) {
  openSearchFromMenu();
  // A choice saved in an earlier opening.
  tap("openFilter");
  tap("roomToggle:2");
  ASSERT_TRUE(test::waitUntil([&] { return find("roomToggle:2")->property("checked").toBool(); }));
  tap("filterApply");
  ASSERT_TRUE(test::waitUntil([&] { return !find("filterBox") && shown("apartment:1"); }));

  test::LogCapture log;
  server.answer("/api/floors/facets", GetParam().transport ? test::CannedResponse{.hangsUp = true}
                                                           : test::CannedResponse{500, "{}"});
  tap("openFilter");
  ASSERT_TRUE(test::waitUntil([&] { return log.messages().filter("[--- ").filter("/api/floors/facets").size() == 1; }))
      << log.messages().join(" | ").toStdString();
  test::spin(300ms);
  EXPECT_TRUE(shown("filterSpinner"));
  EXPECT_EQ(find("roomToggle:2"), nullptr) << "no rows without facets";
  test::saveShot(view, QStringLiteral("search_filter_facets_failed_") + GetParam().name);

  const std::size_t before = listRequests().size();
  tap(GetParam().control);
  ASSERT_TRUE(test::waitUntil([&] { return listRequests().size() == before + 1 && shown("searchList"); }));
  EXPECT_FALSE(shown("filterBox"));
  EXPECT_EQ(listRequests().back(),
            "filter_type=price&project=dom-na-tovak&room=2&building=&floor_0=&floor_1=&price_0=&price_1=&euro=");
}

INSTANTIATE_TEST_SUITE_P(Failures, FacetFailureTest,
                         ::testing::Values(FacetFailure{"TransportApply", true, "filterApply"},
                                           FacetFailure{"TransportClose", true, "filterClose"},
                                           FacetFailure{"Status500Apply", false, "filterApply"},
                                           FacetFailure{"Status500Close", false, "filterClose"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Entries whose plan cannot be fetched or restyled: the plans' places stay
// empty, the rest of each entry shows.
TEST_F(SearchListScreenTest, AnEntryWhosePlanFailsShowsEverythingElse) {
  for (const test::FailingPlan& c : test::failingPlans()) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    server.answer("/plan.svg", c.answer);
    // The page built anew asks for the list; the one shown before goes.
    const std::size_t before = listRequests().size();
    const QPointer<QQuickItem> oldPage = find("page:ApartmentSelectionRoute");
    root->router().replaceAll({ApartmentSelectionRoute()});
    // Until its answer comes the new page shows the list held before, under
    // its spinner, and then builds its entries anew; the old page's entries
    // are found first while it waits for deletion.
    ASSERT_TRUE(test::waitUntil([&] {
      return !oldPage && listRequests().size() == before + 1 && !shown("searchSpinner") && shown("apartment:2");
    }));
    QQuickItem* entry = find("apartment:0");
    tap(find("expandButton", entry));
    ASSERT_TRUE(test::waitUntil([&] { return entry->height() == 1017; }));
    ASSERT_TRUE(test::waitUntil([&] { return log.messages().filter("[--- ").size() > 0; }))
        << log.messages().join(" | ").toStdString();
    test::spin(300ms);
    std::vector<QQuickItem*> pictures;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
      for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == "svgPicture") pictures.push_back(child);
        collect(child);
      }
    };
    collect(entry);
    for (QQuickItem* picture : pictures) EXPECT_FALSE(picture->property("loaded").toBool());
    EXPECT_EQ(text("roomTitle", entry), "Студия");
    EXPECT_EQ(text("priceText", entry), "4850000 ₽");
    EXPECT_TRUE(find("details", entry)->isVisible());
    EXPECT_EQ(find("floorText", entry)->property("value").toString(), "2/16 этаж");
    test::saveShot(view, QStringLiteral("search_list_plan_failed_%1").arg(c.name).replace(' ', '_'));
  }
}

TEST_F(SearchListScreenTest, AFailedListKeepsTheSpinnerAndAnEmptyOneShowsNoEntries) {
  server.answer("/api/flats", test::CannedResponse{500, "{}"});
  root->router().push(MenuRoute());
  tap("menuEntry:ApartmentSelectionRoute");
  ASSERT_TRUE(test::waitUntil([&] { return listRequests().size() == 1; }));
  test::spin(300ms);
  EXPECT_TRUE(shown("searchSpinner"));
  EXPECT_FALSE(shown("searchList"));

  server.answer("/api/flats", test::CannedResponse{200, R"({"count":0,"next":null,"previous":null,"results":[]})"});
  // The page built anew asks again.
  root->router().replaceAll({ApartmentSelectionRoute()});
  ASSERT_TRUE(test::waitUntil([&] { return shown("searchList"); }));
  EXPECT_EQ(text("searchCount"), "0 квартир");
  EXPECT_EQ(find("apartment:0"), nullptr);
}

// The demo sales server behind the kiosk's loopback server, as the demo runs:
// its facets build the dialog (its sixth room choice is the euro-layout
// toggle) and its filtered list holds only what was chosen.
TEST_F(SearchListScreenTest, TheDemoServersFacetsAndFilteredList) {
  test::DemoServerThread demo;
  ASSERT_GT(demo.port(), 0);
  server.answer("/api/flats", demo.forwarder());
  server.answer("/api/floors/facets", demo.forwarder());

  openSearchFromMenu();
  tap("openFilter");
  // Fifty entries fetch and restyle their plans on the same loop meanwhile.
  ASSERT_TRUE(test::waitUntil([&] { return shown("roomToggle:5"); }, std::chrono::seconds(20)))
      << shown("filterSpinner") << shown("roomToggle:4") << " " << server.targets().back();
  EXPECT_EQ(find("roomToggle:5")->property("label").toString(), "Евро");
  EXPECT_EQ(find("roomToggle:2")->property("label").toString(), "2 комн.");
  tap("roomToggle:2");
  tap("roomToggle:5");
  ASSERT_TRUE(test::waitUntil([&] { return find("roomToggle:5")->property("checked").toBool(); }));
  test::spin(200ms);
  saveShot("search_filter_dialog_demo.png");
  const std::size_t before = listRequests().size();
  tap("filterApply");
  ASSERT_TRUE(test::waitUntil([&] { return listRequests().size() == before + 1 && shown("searchList"); }));
  EXPECT_NE(listRequests().back().find("room=2&"), std::string::npos) << listRequests().back();
  EXPECT_NE(listRequests().back().find("euro=2"), std::string::npos) << listRequests().back();
  ASSERT_TRUE(waitFor("apartment:0"));
  for (int row = 0; row < 3 && find("apartment:" + QString::number(row)); ++row)
    EXPECT_EQ(text("roomTitle", find("apartment:" + QString::number(row))), "2-комнатная");
  test::spin(500ms);
  saveShot("search_list_demo.png");
}

}  // namespace
}  // namespace tovak
