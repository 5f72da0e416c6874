// The answers kept and fetched ahead (ANSWERS_AHEAD) in the running kiosk
// (real window, off-screen) against a sales server on loopback that holds
// its answers back when told: what was kept is on screen before the server
// answers, the server's answer replaces it with the lamps following, an
// unchanged one changes nothing, a gone apartment shows the card's failure,
// a server away leaves the floor shown, the filter's list fetched while the
// dialog stood still is the one used; and without the key the kiosk asks
// exactly what it always asked.

#include "support/held_answers.h"
#include "support/kiosk_screen.h"

#include "http/kept_answers.h"
#include "routers/app_router.h"
#include "src/data/datasources/data_api_flats_source.h"
#include "src/data/datasources/house_api_data_source.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// The kiosk runs with ANSWERS_AHEAD set and a store in the test's own folder. Typically a test
// plants an answer with keep(), has the server's handler wait in held->pass(), opens the screen,
// checks what is shown from the store, and then lets the server answer with held->open().
class AnswersAheadScreenTest : public test::KioskScreen {
 protected:
  // GoogleTest builds a new fixture for each test, so dir is new too and nothing kept by one test
  // is found by the next.
  QString moreEnv() const override {
    return QStringLiteral("ANSWERS_AHEAD=1\nPLAN_STORE=%1\n").arg(dir.filePath("plans"));
  }

  // `body` kept for the request as if the server gave it a minute ago.
  void keep(const ServerRequest& request, const std::string& body) {
    KeptAnswers& kept = *root->scope().get<KeptAnswers>();
    // The entry is filed under the whole resolved address, query included and fully encoded. The
    // request must therefore be the very one the kiosk will send; an address that differs in one
    // parameter is another entry.
    kept.store().put(root->httpClient().resolve(request.path, request.query).toString(QUrl::FullyEncoded),
                     QByteArray::fromStdString(body), QDateTime::currentDateTimeUtc().addSecs(-60));
  }
  bool isKept(const ServerRequest& request) {
    KeptAnswers& kept = *root->scope().get<KeptAnswers>();
    return kept.kept(root->httpClient().resolve(request.path, request.query)).has_value();
  }

  void openFloor(int floor) {
    root->router().push(SelectFlatRoute(SelectFlatRouteArgs(Sections::first, QString("1086-%1").arg(floor), floor, 2)));
  }
  // Uses the same floor id and section as openFloor(), for floor 3 the id 1086-3, so an answer
  // kept for this request is the one that screen looks up.
  static ServerRequest floorRequest(int floor) {
    return HouseApiDataSource::floorApartmentsRequest(QString("1086-%1").arg(floor), Sections::first);
  }

  nlohmann::json flatJson(std::int64_t id, int room) {
    nlohmann::json flat = test::sample("flat.json");
    flat["id"] = id;
    flat["room"] = room;
    flat["big_layout"] = server.baseUrl() + "/plan.svg";
    return flat;
  }

  // For a person to look at (TOVAK_SHOTS_DIR).
  void saveShot(const QString& name) {
    const QString shots = qEnvironmentVariable("TOVAK_SHOTS_DIR");
    if (!shots.isEmpty()) view.grabWindow().save(QDir(shots).filePath(name));
  }

  QTemporaryDir dir;
  // Handlers copy this pointer into their captures, so the object lasts as long as the last
  // handler that waits on it, whatever order the fixture is taken down in.
  std::shared_ptr<test::HeldAnswers> held = std::make_shared<test::HeldAnswers>();
};

TEST_F(AnswersAheadScreenTest, TheKeptFloorIsShownBeforeTheServerAnswersAndItsChangedAnswerPutsTheLampsRight) {
  // The two answers share apartment 16 and differ in the other: 14 is kept, 15 is the server's.
  // One pair thus covers an apartment that stays, one that goes and one that comes.
  keep(floorRequest(3), test::floorApartmentsAnswer({{50016, 16}, {50014, 14}}));
  server.answer("/api/floors_masterplan_redesign", [held = held](const httplib::Request&) {
    held->pass();
    return test::CannedResponse{200, test::floorApartmentsAnswer({{50016, 16}, {50015, 15}})};
  });
  openFloor(3);
  ASSERT_TRUE(waitFor("apartment:50016"));
  ASSERT_TRUE(waitFor("apartment:50014"));
  EXPECT_EQ(held->waiting(), 1) << "the server still holds its answer";
  saveShot("answers_ahead_kept_floor.png");
  // received() is compared whole, so each comparison also rules out extra commands. The clearing
  // command F999C0 goes out without waiting, the apartments' own lamps after the delay.
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\n"; }));
  lampDelayPasses();
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\nF16C1;\nF14C1;\n"; }))
      << lamps.received().toStdString();

  held->open();
  ASSERT_TRUE(waitFor("apartment:50015"));
  EXPECT_TRUE(test::waitUntil([&] { return find("apartment:50014") == nullptr; }));
  saveShot("answers_ahead_changed_floor.png");
  // A changed list starts the lamps over: a second F999C0, then F16C1 and F15C1 after another
  // delay. Apartment 16 is lit again although it is in both lists, because F999C0 has put it out
  // too.
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\nF16C1;\nF14C1;\nF999C0;\n"; }))
      << "the lamp lit for the kept answer goes off with the rest: " << lamps.received().toStdString();
  lampDelayPasses();
  ASSERT_TRUE(
      test::waitUntil([&] { return lamps.received() == "F999C0;\nF16C1;\nF14C1;\nF999C0;\nF16C1;\nF15C1;\n"; }))
      << lamps.received().toStdString();
  EXPECT_FALSE(shown("errorText"));
}

// Nothing is held back here, so the server's answer arrives before the lamp delay has passed. Both
// lists send their F999C0 straight away, but the lamps of 16 and 14 are still waiting and are
// dropped; after the delay F15C1 follows alone.
TEST_F(AnswersAheadScreenTest, AChangedAnswerReplacesTheLampsStillWaitingForTheKeptOne) {
  keep(floorRequest(5), test::floorApartmentsAnswer({{50016, 16}, {50014, 14}}));
  server.answer("/api/floors_masterplan_redesign",
                test::CannedResponse{200, test::floorApartmentsAnswer({{50015, 15}})});
  openFloor(5);
  ASSERT_TRUE(waitFor("apartment:50015"));
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\nF999C0;\n"; }))
      << lamps.received().toStdString();
  lampDelayPasses();
  // A command that should not come cannot be waited for, so the line is given time to deliver a
  // stray one before the comparison.
  test::spin(kLineCrossing);
  EXPECT_EQ(lamps.received(), "F999C0;\nF999C0;\nF15C1;\n") << "nothing of the kept answer was lit";
}

TEST_F(AnswersAheadScreenTest, AnUnchangedAnswerChangesNothingOnScreenOrOnTheLine) {
  const std::string floor = test::floorApartmentsAnswer({{50016, 16}});
  keep(floorRequest(4), floor);
  server.answer("/api/floors_masterplan_redesign", [held = held, floor](const httplib::Request&) {
    held->pass();
    return test::CannedResponse{200, floor};
  });
  openFloor(4);
  QQuickItem* apartment = waitFor("apartment:50016");
  ASSERT_NE(apartment, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\n"; }));
  held->open();
  // passed() tells that the handler was let go, not that the kiosk has read the answer, hence the
  // further wait.
  ASSERT_TRUE(test::waitUntil([&] { return held->passed() == 1; }));
  test::spin(300ms);  // the answer crosses loopback and is read
  // The pointers are compared, not the names: a rebuilt list would have an apartment of the same
  // name in a new item.
  EXPECT_EQ(find("apartment:50016"), apartment) << "the very picture stays";
  lampDelayPasses();
  test::spin(kLineCrossing);
  EXPECT_EQ(lamps.received(), "F999C0;\nF16C1;\n") << "the lamps asked once";
}

// The kept card is shown first, then the server's 404 takes it down and removes the entry from the
// store. An answer with an error status thus outweighs a kept one, unlike a server that cannot be
// reached, which the next test covers.
TEST_F(AnswersAheadScreenTest, AnApartmentSoldSinceItWasKeptShowsTheCardsFailureAndIsForgotten) {
  server.answer("/plan.svg", test::CannedResponse{200, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"});
  keep(DataApiFlatsSource::flatRequest("7"), flatJson(7, 2).dump());
  server.answer("/api/flats/7", [held = held](const httplib::Request&) {
    held->pass();
    return test::CannedResponse{404, "{\"detail\":\"not found\"}"};
  });
  root->router().push(ApartmentInfoRoute(ApartmentInfoRouteArgs("7")));
  ASSERT_TRUE(test::waitUntil([&] { return shown("cardTotalPrice"); })) << "the kept card, while the server holds its answer";
  EXPECT_EQ(held->waiting(), 1);
  held->open();
  ASSERT_TRUE(test::waitUntil([&] { return find("cardTotalPrice") == nullptr; }));
  EXPECT_TRUE(shown("cardBack"));
  EXPECT_FALSE(isKept(DataApiFlatsSource::flatRequest("7")));
}

TEST_F(AnswersAheadScreenTest, AServerThatCannotBeReachedLeavesTheKeptFloorShown) {
  keep(floorRequest(6), test::floorApartmentsAnswer({{50016, 16}, {50014, 14}}));
  server.answer("/api/floors_masterplan_redesign", test::CannedResponse{200, "", "application/json", true});
  openFloor(6);
  ASSERT_TRUE(waitFor("apartment:50014"));
  // The request must have gone out first; otherwise the floor would still be shown just because
  // the kiosk had not yet asked. The wait after it gives a failure time to reach the screen.
  ASSERT_TRUE(test::waitUntil([&] {
    const std::vector<std::string> targets = server.targets();
    return std::any_of(targets.begin(), targets.end(), [](const std::string& target) {
      return target.rfind("/api/floors_masterplan_redesign", 0) == 0;
    });
  }));
  test::spin(500ms);
  EXPECT_FALSE(shown("errorText"));
  EXPECT_TRUE(shown("apartment:50016"));
  EXPECT_TRUE(isKept(floorRequest(6)));
}

class AnswersAheadSearchTest : public AnswersAheadScreenTest {
 protected:
  void SetUp() override {
    AnswersAheadScreenTest::SetUp();
    server.answer("/plan.svg", test::CannedResponse{200, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"});
    server.answer("/api/floors/facets", test::CannedResponse{200, test::sampleText("facets.json")});
    // A filtered list holds one apartment per room kind chosen, numbered
    // after it: rooms "2" give apartment 2, rooms "2,3" apartments 2 and 3.
    server.answer("/api/flats", [this](const httplib::Request& request) {
      // A request with a limit stands for the unfiltered list and gets apartment 1. Otherwise the
      // digits of room become both id and room count: "2,3" gives apartments 2 and 3 and a count
      // of 2. A request with neither gets an empty list.
      nlohmann::json results = nlohmann::json::array();
      const std::string rooms = request.has_param("limit") ? "1" : request.get_param_value("room");
      for (const char room : rooms)
        if (room != ',') results.push_back(flatJson(room - '0', room - '0'));
      return test::CannedResponse{200, nlohmann::json{{"count", results.size()}, {"next", nullptr},
                                                      {"previous", nullptr}, {"results", results}}.dump()};
    });
  }

  // Empty while the count is not on screen, so it can be polled during a change of page.
  QString countText() {
    QQuickItem* count = find("searchCount");
    return count ? count->property("text").toString() : QString();
  }

  // The question mark leaves out single cards such as /api/flats/7, and requests with limit= are
  // the unfiltered list. What remains is in the order server.targets() gives.
  std::vector<std::string> filteredRequests() const {
    std::vector<std::string> requests;
    for (const std::string& target : server.targets())
      if (target.rfind("/api/flats?", 0) == 0 && target.find("limit=") == std::string::npos) requests.push_back(target);
    return requests;
  }
};

TEST_F(AnswersAheadSearchTest, TheListFetchedWhileTheDialogStoodStillIsTheOneUsedWhenItClosesWithThoseValues) {
  root->router().push(MenuRoute());
  tap("menuEntry:ApartmentSelectionRoute");
  ASSERT_TRUE(waitFor("apartment:0"));
  tap("openFilter");
  ASSERT_TRUE(waitFor("roomToggle:2"));
  tap("roomToggle:2");
  // Still for 300 ms: its list is fetched while the dialog is open.
  ASSERT_TRUE(test::waitUntil([&] {
    // The ampersand after room=2 matters: without it a request for rooms 2 and 3, sent as
    // room=2%2C3, would match too.
    const std::vector<std::string> asked = filteredRequests();
    return !asked.empty() && asked.back().find("room=2&") != std::string::npos;
  }));
  FilterModel two;
  two.roomKeys = std::make_shared<std::vector<QString>>(std::vector<QString>{"2"});
  // That the server was asked is not enough. The answer has to be in the store before the dialog
  // closes, or closing it might send a request of its own and the count below would differ.
  ASSERT_TRUE(test::waitUntil([&] { return isKept(DataApiFlatsSource::apartmentFilterRequest(two)); }));
  const std::size_t fetched = filteredRequests().size();
  tap("filterApply");
  ASSERT_TRUE(test::waitUntil([&] { return find("apartment:0") && routeNames().size() == 1; }));
  ASSERT_TRUE(test::waitUntil([&] { return countText() == "1 квартир"; }));
  test::spin(300ms);
  EXPECT_EQ(filteredRequests().size(), fetched) << "the answer fetched ahead was used, not asked again";

  // Values changed and the dialog closed at once: their own request.
  tap("openFilter");
  ASSERT_TRUE(waitFor("roomToggle:3"));
  tap("roomToggle:3");
  tap("filterApply");
  ASSERT_TRUE(test::waitUntil([&] { return countText() == "2 квартир"; }));
  const std::vector<std::string> asked = filteredRequests();
  // Room 3 is added to the room 2 already chosen, hence the count of 2 on screen. One request is
  // expected for the pair: the one sent on closing, with no second from fetching ahead.
  EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                          [](const std::string& target) { return target.find("room=2%2C3&") != std::string::npos; }),
            1);
}

TEST_F(AnswersAheadSearchTest, TheServersChangedListKeepsTheVisitorWhereHeStands) {
  // Twenty apartments kept; the server's list has the tenth one's price changed.
  const auto pageOf = [this](int tenthPrice) {
    nlohmann::json results = nlohmann::json::array();
    for (int id = 1; id <= 20; ++id) {
      nlohmann::json flat = flatJson(id, 1);
      // The kept page gives the tenth apartment 10000000, the same as 1000000 * 10, so the two
      // pages differ in this one price and in nothing else.
      flat["actual_price"] = id == 10 ? tenthPrice : 1000000 * id;
      results.push_back(flat);
    }
    return nlohmann::json{{"count", 20}, {"next", nullptr}, {"previous", nullptr}, {"results", results}}.dump();
  };
  keep(DataApiFlatsSource::allSectionsRequest(), pageOf(10000000));
  server.answer("/api/flats", [held = held, page = pageOf(10500000)](const httplib::Request&) {
    held->pass();
    return test::CannedResponse{200, page};
  });
  root->router().push(MenuRoute());
  tap("menuEntry:ApartmentSelectionRoute");
  ASSERT_TRUE(waitFor("apartment:0"));
  QQuickItem* entries = waitFor("searchEntries");
  QMetaObject::invokeMethod(entries, "positionViewAtIndex", Q_ARG(int, 9), Q_ARG(int, 1));
  test::spin(100ms);
  const qreal scrolled = entries->property("contentY").toReal();
  // At offset 0 the check after the answer would also pass for a list thrown back to its top.
  ASSERT_GT(scrolled, 0);
  held->open();
  ASSERT_TRUE(test::waitUntil([&] {
    QQuickItem* tenth = find("apartment:9");
    QQuickItem* price = tenth ? find("priceText", tenth) : nullptr;
    return price && price->property("text").toString() == QString::fromUtf8("10500000 ₽");
  })) << "the changed price is shown";
  EXPECT_EQ(entries->property("contentY").toReal(), scrolled);
  saveShot("answers_ahead_list_kept_place.png");
}

// Without the key: each request goes out when the visitor's step asks for
// it, and again at every visit; nothing ahead, nothing kept.
class WithoutAnswersAheadTest : public test::KioskScreen {
 protected:
  QString moreEnv() const override { return QStringLiteral("PLAN_STORE=%1\n").arg(dir.filePath("plans")); }

  // The end of the prefix decides what is counted: /api/flats/ takes the cards, /api/flats? the
  // lists.
  int asked(const std::string& prefix) const {
    const std::vector<std::string> targets = server.targets();
    return static_cast<int>(std::count_if(targets.begin(), targets.end(),
                                          [&](const std::string& target) { return target.rfind(prefix, 0) == 0; }));
  }

  QTemporaryDir dir;
};

TEST_F(WithoutAnswersAheadTest, EachRequestGoesOutAtItsStepAndAgainAtEveryVisit) {
  server.answer("/plan.svg", test::CannedResponse{200, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"});
  server.answer("/api/floors_masterplan_redesign",
                test::CannedResponse{200, test::floorApartmentsAnswer({{50016, 16}, {50014, 14}})});
  nlohmann::json flat = test::sample("flat.json");
  flat["big_layout"] = server.baseUrl() + "/plan.svg";
  server.answer("/api/flats/50016", test::CannedResponse{200, flat.dump()});
  server.answer("/api/flats", test::CannedResponse{200, test::sampleText("result_page.json")});

  // Counts run one behind until the step is reached: on the second visit the floor has been asked
  // once before the plan opens and twice after it, and the card likewise.
  for (int visit = 1; visit <= 2; ++visit) {
    tap("firstSectionButton");
    tap("floorTile:3");
    test::spin(1s);
    EXPECT_EQ(asked("/api/floors_masterplan_redesign"), visit - 1) << "no floor's apartments before its plan";
    tap("chooseFlat");
    ASSERT_TRUE(waitFor("apartment:50016"));
    test::spin(1s);
    EXPECT_EQ(asked("/api/floors_masterplan_redesign"), visit) << "the plan asks at every visit";
    EXPECT_EQ(asked("/api/flats/"), visit - 1) << "no card before it is opened";
    tap("apartment:50016");
    ASSERT_TRUE(waitFor("cardTotalPrice"));
    EXPECT_EQ(asked("/api/flats/50016"), visit);
    tap("cardBack");
    tap("planBack");
    ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MainRoute"}; }));
  }
  root->router().push(MenuRoute());
  ASSERT_TRUE(waitFor("menuEntry:ApartmentSelectionRoute"));
  test::spin(1s);
  EXPECT_EQ(asked("/api/flats?"), 0) << "no list before it is opened";
  tap("menuEntry:ApartmentSelectionRoute");
  ASSERT_TRUE(waitFor("apartment:0"));
  test::spin(1s);
  EXPECT_EQ(asked("/api/flats?"), 1);
  EXPECT_FALSE(QDir(dir.filePath("answers")).exists()) << "nothing kept";
}

}  // namespace
}  // namespace tovak
