// The answers fetched ahead against a sales server on loopback: into the
// kept answers, within their bounds, never in a visitor's way, dropped when
// the visitor's path leaves them, and the kept ones asked again while the
// kiosk stands idle.

#include "services/answers_ahead/answers_ahead.h"
#include "src/data/datasources/data_api_flats_source.h"
#include "src/data/datasources/house_api_data_source.h"

#include "support/event_loop.h"
#include "support/held_answers.h"
#include "support/loopback_server.h"
#include "support/samples.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// Builds `count` floors numbered from 2, so index i holds floor i + 2. Section one's ids start
// with 1086 and section two's with 1085: `floorsOf(Sections::second, 15)[10]` has the id
// "1085-12". The tests below lean on both rules, so a change here moves the floors they pick.
std::vector<Floorinfo> floorsOf(Sections section, int count) {
  std::vector<Floorinfo> floors;
  for (int number = 2; number < 2 + count; ++number) {
    Floorinfo floor;
    floor.id = QStringLiteral("%1-%2").arg(section == Sections::first ? 1086 : 1085).arg(number);
    floor.number = number;
    floors.push_back(floor);
  }
  return floors;
}

// The order of the members matters: the client needs the server's address, the store needs the
// folder, and the kept answers need both client and store. `ahead_` stands last, so it is
// destroyed first, while everything it was built on still exists.
class AnswersAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.answer("/api/floors_masterplan_redesign", [this](const httplib::Request&) {
      // Each floor request stops here until the test calls `held->open()`. That lets a test count
      // the requests under way and act while they are unanswered. The list at /api/flats is
      // answered at once.
      held->pass();
      return test::CannedResponse{200, test::floorApartmentsAnswer({{50016, 16}})};
    });
    server.answer("/api/flats", test::CannedResponse{200, test::sampleText("result_page.json")});
  }

  AnswersAhead& ahead(AnswersAhead::Options options = {}) {
    options.sales = client.options();
    // An idle time left at its default becomes an hour, so that refreshing kept answers adds no
    // requests to the ones a test counts. A value that differs from the default, such as 600 ms,
    // is left as it is.
    if (options.idle == AnswersAhead::Options{}.idle) options.idle = 1h;  // no quiet spell unless asked for
    ahead_ = std::make_unique<AnswersAhead>(options, store, kept);
    return *ahead_;
  }

  // The address is built with the data source's own request builder and resolved by the same
  // client, so it can be compared with the store's keys. `number` must lie in 2 to 17: it indexes
  // sixteen floors at `number - 2`.
  QUrl floorAddress(Sections section, int number) {
    const ServerRequest request =
        HouseApiDataSource::floorApartmentsRequest(floorsOf(section, 16)[number - 2].id, section);
    return client.resolve(request.path, request.query);
  }
  // Answers are kept under the fully encoded address. Another form of the same address would find
  // nothing, and the checks that something is not kept would then pass for the wrong reason.
  bool isKept(const QUrl& address) { return store->find(address.toString(QUrl::FullyEncoded)).has_value(); }
  // Counts what has reached the server, including requests still held there. The prefix ends in
  // "?", so requests for the list or for one flat stay out of the count.
  int floorRequests() {
    const std::vector<std::string> targets = server.targets();
    return static_cast<int>(std::count_if(targets.begin(), targets.end(), [](const std::string& target) {
      return target.rfind("/api/floors_masterplan_redesign?", 0) == 0;
    }));
  }

  test::LoopbackServer server;
  std::shared_ptr<test::HeldAnswers> held = std::make_shared<test::HeldAnswers>();
  QTemporaryDir dir;
  HttpClient client{HttpOptions{QUrl(QString::fromStdString(server.baseUrl() + "/api/"))}};
  std::shared_ptr<AnswerStore> store = std::make_shared<AnswerStore>(dir.filePath("answers"), 8 << 20);
  std::shared_ptr<KeptAnswers> kept = std::make_shared<KeptAnswers>(client, store, KeptAnswers::Options{});
  std::unique_ptr<AnswersAhead> ahead_;
};

TEST_F(AnswersAheadTest, ASectionsFloorsAreFetchedIntoTheKeptAnswersTwoAtATimeAndOneStartedPerPace) {
  AnswersAhead& answers = ahead();
  answers.sectionShown(Sections::first, floorsOf(Sections::first, 15));
  EXPECT_EQ(answers.started(AnswersAhead::Purpose::floors), 1) << "one now, the next after the pace";
  // Fifteen floors less the one already started.
  EXPECT_EQ(answers.waiting(), 14u);
  ASSERT_TRUE(test::waitUntil([&] { return held->waiting() == 2; }));
  // Four paces would be time enough for further starts if the pace were the only limit, so a count
  // still at 2 shows the limit on requests under way.
  test::spin(4 * AnswersAhead::kPace);
  EXPECT_EQ(held->waiting(), 2) << "no third while two are under way";
  held->open();
  // Fifteen floors from 2 end at 16, so this waits for the last floor of the list.
  ASSERT_TRUE(test::waitUntil([&] { return isKept(floorAddress(Sections::first, 16)); }, 20s));
  for (int number = 2; number <= 16; ++number) EXPECT_TRUE(isKept(floorAddress(Sections::first, number))) << number;
  EXPECT_LE(held->most(), AnswersAhead::kInFlight);
  EXPECT_EQ(floorRequests(), 15);
}

TEST_F(AnswersAheadTest, AVisitorsRequestGoesOutWhileAheadRequestsAreHeldAndEndsTheAheadOneForItsAddress) {
  AnswersAhead& answers = ahead();
  answers.sectionShown(Sections::first, floorsOf(Sections::first, 15));
  // With both places taken and neither request able to finish, a visitor's request that had to
  // queue behind them would run into the timeout below.
  ASSERT_TRUE(test::waitUntil([&] { return held->waiting() == 2; }));
  server.answer("/api/flats/7", test::CannedResponse{200, R"({"id":7})"});
  const HttpResponse card = test::await(kept->ask(client.resolve("/flats/7")), 5s);
  EXPECT_EQ(card.statusCode, 200) << "answered while both ahead requests are held";
  EXPECT_EQ(held->waiting(), 2);

  // The visitor asks for the floor fetched ahead first: that one ends, and
  // the visitor's own request is the one answered.
  const int before = floorRequests();
  // The answer is shared because the coroutine runs on by itself while the test polls for the
  // result.
  auto floor = std::make_shared<std::optional<HttpResponse>>();
  // Everything the coroutine needs comes in as parameters, which are copied into its frame.
  // Captures would live in the lambda object, a temporary that is gone after this statement while
  // the coroutine is still suspended.
  [](std::shared_ptr<KeptAnswers> kept, QUrl address,
     std::shared_ptr<std::optional<HttpResponse>> floor) -> QCoro::Task<void> {
    *floor = co_await kept->ask(address);
  }(kept, floorAddress(Sections::first, 2), floor);
  // The answers are still held, so exactly one more request at the server is the visitor's own.
  // The ahead request is not passed off as the visitor's, and no other ahead request has gone out
  // in its place.
  ASSERT_TRUE(test::waitUntil([&] { return floorRequests() == before + 1; }));
  EXPECT_EQ(answers.inFlight(), 1) << "the ahead request for the visitor's floor ended";
  held->open();
  ASSERT_TRUE(test::waitUntil([&] { return floor->has_value(); }));
  EXPECT_EQ((*floor)->statusCode, 200);
}

TEST_F(AnswersAheadTest, AnotherSectionTakesThePlaceOfTheFirstsWishesAndItsFloorTouchedComesFirst) {
  AnswersAhead& answers = ahead();
  // The visitor goes from one section to the other and touches a floor
  // before the first section's second request is due.
  answers.sectionShown(Sections::first, floorsOf(Sections::first, 15));
  ASSERT_EQ(answers.inFlight(), 1);
  answers.sectionShown(Sections::second, floorsOf(Sections::second, 15));
  // No event loop has run since the first section was shown, so the request was ended inside
  // `sectionShown` itself. Nothing of the second section has started yet either, which leaves room
  // for the touched floor to go first.
  EXPECT_EQ(answers.inFlight(), 0) << "the first section's request ended";
  answers.floorChosen(Sections::second, floorsOf(Sections::second, 15)[10].id);
  held->open();
  ASSERT_TRUE(test::waitUntil([&] { return isKept(floorAddress(Sections::second, 16)); }, 20s));
  // Two more paces give a leftover request of the first section the chance to show up before its
  // absence is checked.
  test::spin(AnswersAhead::kPace * 2);
  for (int number = 2; number <= 16; ++number) {
    EXPECT_FALSE(isKept(floorAddress(Sections::first, number))) << "the first section's " << number;
    EXPECT_TRUE(isKept(floorAddress(Sections::second, number))) << number;
  }
  const std::vector<std::string> targets = server.targets();
  const std::string chosen = floorAddress(Sections::second, 12).toString(QUrl::FullyEncoded).toStdString();
  // Finds the first request for the second section; floors of the first, if they reached the
  // server, are passed over.
  const auto second = std::find_if(targets.begin(), targets.end(), [](const std::string& target) {
    return target.find("section=1085") != std::string::npos;
  });
  ASSERT_NE(second, targets.end());
  // `chosen` is a whole address with scheme and host, while a target is only path and query, so
  // the target is looked for inside the address.
  EXPECT_NE(chosen.find(*second), std::string::npos) << "the touched floor went first: " << *second;
}

TEST_F(AnswersAheadTest, WhatWasFetchedAMinuteAgoIsNotFetchedAgain) {
  AnswersAhead& answers = ahead();
  answers.menuOpened();
  // Both conditions are needed: nothing is in flight before the request starts, and the server has
  // seen one request while its answer is still on the way.
  ASSERT_TRUE(test::waitUntil([&] { return answers.inFlight() == 0 && server.targets().size() == 1; }));
  test::spin(AnswersAhead::kPace * 2);
  answers.menuOpened();
  test::spin(AnswersAhead::kPace * 2);
  EXPECT_EQ(server.targets().size(), 1u);
  EXPECT_EQ(answers.started(AnswersAhead::Purpose::list), 1);
}

TEST_F(AnswersAheadTest, NewFilterValuesEndTheRequestForTheOldOnes) {
  // Replaces the answer from `SetUp`: only a request with room=1 is held, so the one for room 2
  // can finish while the first is still under way.
  server.answer("/api/flats", [this](const httplib::Request& request) {
    if (request.get_param_value("room") == "1") held->pass();
    return test::CannedResponse{200, test::sampleText("result_page.json")};
  });
  AnswersAhead& answers = ahead();
  FilterModel one;
  one.roomKeys = std::make_shared<std::vector<QString>>(std::vector<QString>{"1"});
  answers.filterStill(one);
  ASSERT_TRUE(test::waitUntil([&] { return held->waiting() == 1; }));
  FilterModel two;
  two.roomKeys = std::make_shared<std::vector<QString>>(std::vector<QString>{"2"});
  answers.filterStill(two);
  const ServerRequest twoRequest = DataApiFlatsSource::apartmentFilterRequest(two);
  const ServerRequest oneRequest = DataApiFlatsSource::apartmentFilterRequest(one);
  ASSERT_TRUE(test::waitUntil([&] { return isKept(client.resolve(twoRequest.path, twoRequest.query)); }));
  EXPECT_EQ(answers.inFlight(), 0) << "the request for the old values ended";
  held->open();
  // The server is now free to answer the old request. The wait gives that late answer time to
  // arrive, so the check below shows that it is not kept.
  test::spin(300ms);
  EXPECT_FALSE(isKept(client.resolve(oneRequest.path, oneRequest.query)));
}

TEST_F(AnswersAheadTest, AQuietSpellAsksTheOldestKeptAnswersAgainOneByOneUntilATouch) {
  server.answer("/api/flats", test::CannedResponse{200, R"({"results":[]})"});
  // Three hours is well past the one hour of `refreshAfter`, so all twenty pages are due. Page n
  // is stamped n seconds later than page 0, which makes the order by age the order of the offsets.
  const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600);
  for (int page = 0; page < 20; ++page)
    store->put(client.resolve("/flats", {{"offset", std::int64_t{page}}}).toString(QUrl::FullyEncoded), "{}",
               old.addSecs(page));
  // One second older than page 0, so it would be asked first if age alone decided.
  store->put("http://elsewhere.example/api/flats", "{}", old.addSecs(-1));
  AnswersAhead::Options options;
  options.idle = 600ms;
  options.refreshAfter = 1h;
  // At 50 ms apart, twenty answers take about a second, which leaves time for the touch to fall in
  // the middle of the run.
  options.refreshPace = 50ms;
  AnswersAhead& answers = ahead(options);
  ASSERT_TRUE(test::waitUntil([&] { return server.targets().size() >= 3; }));
  const std::vector<std::string> asked = server.targets();
  EXPECT_EQ(asked[0], "/api/flats?offset=0") << "the oldest first, the other server's skipped";
  EXPECT_EQ(asked[1], "/api/flats?offset=1");

  // A plain object with no tie to `answers`: the press has to be noticed whichever object receives
  // it. `sendEvent` delivers at once, so the two checks after it see the effect without a turn of
  // the event loop.
  QObject target;
  QMouseEvent touch(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(&target, &touch);
  EXPECT_EQ(answers.inFlight(), 0) << "ended before the touch is served";
  EXPECT_EQ(answers.waiting(), 0u);
  // What went out before the touch reaches the server; then nothing more
  // until the next quiet spell, which is 600 ms away.
  test::spin(100ms);
  const std::size_t atTouch = server.targets().size();
  // The two waits add up to 400 ms, short of the 600 ms after which refreshing would rightly begin
  // again.
  test::spin(300ms);
  EXPECT_EQ(server.targets().size(), atTouch) << "nothing asked after the touch";
  // Fewer than all twenty pages shows that the touch cut the run short, not that the work had run
  // out.
  EXPECT_LT(atTouch, 20u);
}

// The server here only listens and never answers, so a pending connection is all that can be seen
// of the client. The 200 ms idle time divides the two touches: the first comes before any quiet
// spell, the second after about 400 ms without one.
TEST(AnswersAheadWakeTest, TheFirstTouchAfterAQuietSpellOpensAConnectionToTheSalesServer) {
  QTcpServer sales;
  ASSERT_TRUE(sales.listen(QHostAddress::LocalHost));
  QTemporaryDir dir;
  HttpClient client{HttpOptions{QUrl(QStringLiteral("http://127.0.0.1:%1/api/").arg(sales.serverPort()))}};
  auto store = std::make_shared<AnswerStore>(dir.filePath("answers"), 1 << 20);
  auto kept = std::make_shared<KeptAnswers>(client, store, KeptAnswers::Options{});
  AnswersAhead::Options options;
  options.sales = client.options();
  options.idle = 200ms;
  AnswersAhead ahead(options, store, kept);

  QObject target;
  const auto touch = [&] {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &press);
  };
  touch();  // a visitor at work: nothing opened
  test::spin(100ms);
  EXPECT_FALSE(sales.hasPendingConnections());
  test::spin(300ms);  // quiet past the stretch
  touch();
  EXPECT_TRUE(test::waitUntil([&] { return sales.hasPendingConnections(); })) << "opened without a request";
}

}  // namespace
}  // namespace tovak
