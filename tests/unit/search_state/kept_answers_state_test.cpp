// The holders with the server's answers kept (ANSWERS_AHEAD), against a
// sales server on loopback: a kept answer emitted at once in place of the
// loading state, the server's answer after it only where it differs, a gone
// answer forgotten with the failure's own state, a server away leaving the
// kept answer, and the list asked for last staying.

#include "http/answer_store.h"
#include "http/kept_answers.h"
#include "src/presintation/pages/apartment_selection_page/apartment_info_bloc.h"
#include "src/presintation/pages/apartment_selection_page/filter_data_bloc.h"
#include "src/presintation/pages/main_page/get_floors_info_norv_cubit.h"

#include "sales_server_on_loopback.h"
#include "state_recorder.h"
#include "support/event_loop.h"
#include "support/held_answers.h"
#include "support/log_capture.h"
#include "support/samples.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace tovak {
namespace {

using namespace std::chrono_literals;

using test::Recorder;

// Runs the state holders against a loopback server with a real answer store in a temporary
// directory. A test usually makes a visit that fills the store, changes what the server answers,
// and makes another visit with a fresh holder, so a state emitted at once can come only from the
// store. A recorder collects the states in order, and the tests check both how many there are and
// what they hold. The clock is a plain fixture field, which lets a test age the kept answers
// without waiting.
std::string flatJson(int id, int price) {
  nlohmann::json flat = nlohmann::json::parse(test::sampleText("flat.json"));
  flat["id"] = id;
  flat["actual_price"] = price;
  return flat.dump();
}

// Replaces only the results of the sample page. Each price is 1000 times the id, so pageOf({1, 3})
// holds prices 1000 and 3000, and pages with different ids differ in content.
std::string pageOf(std::initializer_list<int> ids) {
  nlohmann::json page = nlohmann::json::parse(test::sampleText("result_page.json"));
  nlohmann::json results = nlohmann::json::array();
  for (const int id : ids) results.push_back(nlohmann::json::parse(flatJson(id, 1000 * id)));
  page["results"] = results;
  return page.dump();
}

// Keeps the order of the list. std::get throws if the state is not a loaded list, so a wrong state
// ends the test instead of passing as an empty list.
std::vector<std::int64_t> idsOf(const ApartmentInfoState& state) {
  std::vector<std::int64_t> ids;
  for (const FlatNewInfo& flat : std::get<LoadedApartmentState>(state).flats) ids.push_back(flat.id);
  return ids;
}

// The order of the members matters. The client needs the server's address, keptAnswers() uses
// client, store and now, and the data sources hold a raw pointer to kept. Each is therefore
// declared after what it depends on and destroyed before it.
class KeptAnswersStateTest : public ::testing::Test {
 protected:
  std::shared_ptr<KeptAnswers> keptAnswers() {
    KeptAnswers::Options options;
    options.askAgainAfter = 0ms;  // every visit asks the server again
    // Reads the fixture's field on each call, so assigning to now moves the clock for a
    // KeptAnswers that already exists.
    options.now = [this] { return now; };
    return std::make_shared<KeptAnswers>(client, store, options);
  }

  test::LoopbackServer server;
  QTemporaryDir dir;
  HttpClient client{HttpOptions{QUrl(QString::fromStdString(server.baseUrl() + "/api/"))}};
  std::shared_ptr<AnswerStore> store = std::make_shared<AnswerStore>(dir.filePath("answers"), 8 << 20);
  // Taken once when the fixture is built. It stands still until a test changes it, so the age of a
  // kept answer does not depend on how long the test runs.
  QDateTime now = QDateTime::currentDateTimeUtc();
  std::shared_ptr<KeptAnswers> kept = keptAnswers();
  std::shared_ptr<FlatsRepository> flats =
      std::make_shared<FlatsRepositoryImpl>(std::make_shared<DataApiFlatsSource>(client, kept.get()));
  std::shared_ptr<HouseRepository> houses =
      std::make_shared<HouseRepositoryImpl>(std::make_shared<HouseApiDataSource>(client, kept.get()));

  // Gives a new holder on each call, with no state from an earlier visit. The repositories are
  // shared, and through them the kept answers.
  std::shared_ptr<ApartmentInfoBloc> listBloc() {
    return std::make_shared<ApartmentInfoBloc>(flats, houses, ApartmentInfoBloc::Lists::lastAsked);
  }
  // The list asked once more of a fresh holder, the answer settled.
  std::vector<ApartmentInfoState> listVisit() {
    auto bloc = listBloc();
    // Attached before the event is added, so that the first state is recorded too.
    Recorder<ApartmentInfoState> recorded(*bloc);
    const std::size_t before = server.targets().size();
    bloc->add(QueryApartmentsInfo{});
    test::waitUntil([&] { return server.targets().size() > before; });
    // The request's arrival does not mean that its answer has been handled. The fixed wait also
    // gives an unwanted extra state time to appear, which is what the tests on the number of
    // states rely on.
    test::spin(300ms);
    return recorded.states;
  }
};

TEST_F(KeptAnswersStateTest, AKeptListIsEmittedInPlaceOfLoadingAndTheServersChangedOneAfterIt) {
  server.answer("/api/flats", test::CannedResponse{200, pageOf({1, 2})});
  std::vector<ApartmentInfoState> first = listVisit();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<LoadingApartmentState>(first[0])) << "nothing kept yet";

  // Shares apartment 1 with the kept page but has 3 in place of 2, so the answer differs and must
  // be emitted after the kept list.
  server.answer("/api/flats", test::CannedResponse{200, pageOf({1, 3})});
  std::vector<ApartmentInfoState> second = listVisit();
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(idsOf(second[0]), (std::vector<std::int64_t>{1, 2})) << "the kept list, at once";
  EXPECT_EQ(idsOf(second[1]), (std::vector<std::int64_t>{1, 3})) << "the server's, as it differs";

  // The server still answers {1, 3}. The single state shows that the second visit also replaced
  // the kept {1, 2}, or the old list would come first here.
  std::vector<ApartmentInfoState> third = listVisit();
  ASSERT_EQ(third.size(), 1u) << "an unchanged answer emits nothing more";
  EXPECT_EQ(idsOf(third[0]), (std::vector<std::int64_t>{1, 3}));
}

TEST_F(KeptAnswersStateTest, TheListAskedForLastStaysWhenAnOlderRequestIsAnsweredAfterIt) {
  auto held = std::make_shared<test::HeldAnswers>();
  // The handler captures its own copy of the shared pointer, so the gate lives as long as the
  // handler may use it.
  server.answer("/api/flats", [held](const httplib::Request& request) {
    // The unfiltered list is slow; the filtered one is not.
    if (request.has_param("limit")) {
      // Holds this answer back until the test calls open(), which fixes the order of the two
      // answers without relying on timing.
      held->pass();
      return test::CannedResponse{200, pageOf({1})};
    }
    return test::CannedResponse{200, pageOf({2})};
  });
  auto bloc = listBloc();
  Recorder<ApartmentInfoState> recorded(*bloc);
  bloc->add(QueryApartmentsInfo{});
  bloc->add(FilterApartmentInfo{});
  // The unfiltered answer is still held, so a loaded state can come only from the filtered
  // request, which was asked last.
  ASSERT_TRUE(test::waitUntil([&] { return std::holds_alternative<LoadedApartmentState>(bloc->state()); }));
  held->open();
  ASSERT_TRUE(test::waitUntil([&] { return server.targets().size() == 2; }));
  // Gives the late answer time to reach the holder. If it were taken in, the state would change
  // from {2} to {1}.
  test::spin(300ms);
  EXPECT_EQ(idsOf(bloc->state()), (std::vector<std::int64_t>{2})) << "the older list's late answer is dropped";
}

TEST_F(KeptAnswersStateTest, AnApartmentGoneSinceItWasKeptEndsInTheErrorStateAndIsForgotten) {
  server.answer("/api/flats/7", test::CannedResponse{200, flatJson(7, 100)});
  const auto visit = [&] {
    auto bloc = listBloc();
    Recorder<ApartmentInfoState> recorded(*bloc);
    const std::size_t before = server.targets().size();
    bloc->add(GetFlatNewInfoByIdEvent{"7"});
    test::waitUntil([&] { return server.targets().size() > before; });
    test::spin(300ms);
    return recorded.states;
  };
  // The states of this visit are not checked; it only puts apartment 7 into the store.
  visit();
  server.answer("/api/flats/7", test::CannedResponse{404, "{}"});
  std::vector<ApartmentInfoState> states = visit();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<GetFlatNewInfoState>(states[0])) << "the kept apartment, at once";
  EXPECT_TRUE(std::holds_alternative<FloorErrorState>(states[1]));
  // Builds the address from the same request that the data source uses, so the lookup asks for the
  // very entry the first visit kept. It must be gone after the 404, or a later visit would show
  // the apartment again.
  const ServerRequest request = DataApiFlatsSource::flatRequest("7");
  EXPECT_FALSE(kept->kept(client.resolve(request.path, request.query)));
}

TEST_F(KeptAnswersStateTest, AServerAwayLeavesTheKeptFloorWithOneLineUntilItIsADayOld) {
  server.answer("/api/floors_masterplan_redesign",
                test::CannedResponse{200, test::floorApartmentsAnswer({{50016, 16}, {50014, 14}})});
  const auto visit = [&] {
    auto bloc = listBloc();
    Recorder<ApartmentInfoState> recorded(*bloc);
    const std::size_t before = server.targets().size();
    bloc->add(GetApartamentsByIdFloorFilter{"1086-3", Sections::first, 3});
    test::waitUntil([&] { return server.targets().size() > before; });
    test::spin(300ms);
    return recorded.states;
  };
  const std::vector<ApartmentInfoState> first = visit();
  // A floor has no loading state before it: even with nothing kept, the first visit emits the
  // floor alone.
  ASSERT_EQ(first.size(), 1u);
  const InfoApartmentPtr floor = std::get<FloorInfoState>(first[0]).floor;

  server.answer("/api/floors_masterplan_redesign", test::CannedResponse{200, "", "application/json", true});
  // Created after the first visit, so only lines logged while the server is away are counted.
  test::LogCapture log;
  const std::vector<ApartmentInfoState> away = visit();
  ASSERT_EQ(away.size(), 1u) << "the kept floor, and nothing after it";
  EXPECT_EQ(std::get<FloorInfoState>(away[0]).floor->flat_set.size(), 2u);
  const QStringList lines = log.messages();
  ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines[0].contains("stays shown")) << lines[0].toStdString();

  // The floor was kept at the old value of now, which makes it one day and one second old. The
  // next visit must go straight to the error state without showing it first.
  now = now.addDays(1).addSecs(1);
  const std::vector<ApartmentInfoState> dayLater = visit();
  ASSERT_EQ(dayLater.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<FloorErrorState>(dayLater[0])) << "no day-old floor offered";
}

TEST_F(KeptAnswersStateTest, TheSameFloorAnswerEmitsTheKeptFloorAloneSoItsLampsAreAskedOnce) {
  server.answer("/api/floors_masterplan_redesign",
                test::CannedResponse{200, test::floorApartmentsAnswer({{50016, 16}})});
  // The first visit emits the server's floor and the second the kept one. The second still asks
  // the server, since askAgainAfter is zero, but the equal answer adds no state.
  for (int visit = 0; visit < 2; ++visit) {
    auto bloc = listBloc();
    Recorder<ApartmentInfoState> recorded(*bloc);
    const std::size_t before = server.targets().size();
    bloc->add(GetApartamentsByIdFloorFilter{"1086-3", Sections::first, 3});
    ASSERT_TRUE(test::waitUntil([&] { return server.targets().size() > before; }));
    test::spin(300ms);
    EXPECT_EQ(recorded.states.size(), 1u) << "visit " << visit;
  }
}

TEST_F(KeptAnswersStateTest, AFailureAfterKeptFacetsOrFloorsPutsBackWhatTheFailureLeavesWithoutThem) {
  server.answer("/api/floors/facets", test::CannedResponse{200, test::sampleText("facets.json")});
  server.answer("/api/floors", test::CannedResponse{200, test::sampleText("floors.json")});
  {
    // These holders only fill the store. They are gone at the end of the block, and the new ones
    // below start without any state of their own.
    auto facets = std::make_shared<FilterDataBloc>(flats);
    facets->add(RequestFilterData{});
    ASSERT_TRUE(test::waitUntil([&] { return std::holds_alternative<FilterDataLoaded>(facets->state()); }));
    auto floors = std::make_shared<GetFloorsInfoNorvCubit>(houses);
    floors->queryGetFloorsMenu(Sections::first);
    ASSERT_TRUE(test::waitUntil([&] { return std::holds_alternative<GetingFloorsInfoNorvState>(floors->state()); }));
  }
  server.answer("/api/floors/facets", test::CannedResponse{500, "{}"});
  server.answer("/api/floors", test::CannedResponse{500, "{}"});
  auto facets = std::make_shared<FilterDataBloc>(flats);
  Recorder<FilterDataState> facetStates(*facets);
  facets->add(RequestFilterData{});
  auto floors = std::make_shared<GetFloorsInfoNorvCubit>(houses);
  Recorder<GetFloorsInfoNorvState> floorStates(*floors);
  floors->queryGetFloorsMenu(Sections::first);
  // Both second states are expected, so they can be awaited directly without a fixed spin. Each
  // holder emits the kept answer first and then takes it back when the 500 arrives.
  ASSERT_TRUE(test::waitUntil([&] { return facetStates.states.size() == 2 && floorStates.states.size() == 2; }));
  EXPECT_TRUE(std::holds_alternative<FilterDataLoaded>(facetStates.states[0]));
  // The two holders fall back differently: the facets return to their loading state, the floors to
  // their initial one.
  EXPECT_TRUE(std::holds_alternative<FilterDataLoading>(facetStates.states[1]));
  EXPECT_TRUE(std::holds_alternative<GetingFloorsInfoNorvState>(floorStates.states[0]));
  EXPECT_TRUE(std::holds_alternative<GetFloorsInfoNorvInitial>(floorStates.states[1]));
}

}  // namespace
}  // namespace tovak
