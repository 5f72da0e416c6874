// The apartment search holders against a sales server on loopback: what
// they ask, what they keep of the visitor's choices, and what they emit.

#include "http/http_client.h"
#include "src/data/datasources/data_api_flats_source.h"
#include "src/data/datasources/house_api_data_source.h"
#include "src/presintation/pages/apartment_selection_page/apartment_info_bloc.h"
#include "src/presintation/pages/apartment_selection_page/filter_data_bloc.h"
#include "src/presintation/pages/apartment_selection_page/filter_labels.h"
#include "src/repositories/flats_repository.h"
#include "src/repositories/house_repository.h"

#include "sales_server_on_loopback.h"
#include "state_recorder.h"
#include "support/event_loop.h"
#include "support/loopback_server.h"
#include "support/samples.h"

#include <gtest/gtest.h>

namespace tovak {
namespace {

using namespace std::chrono_literals;

using test::Recorder;

// Drives the search holders with events and checks three things: the query that reached the
// loopback server, the filter kept in the holder, and the states delivered to a recorder. A save
// event changes only the holder's filter, while a request event builds a query from that filter
// and then emits states. Emissions arrive through the event loop, so tests wait for a count of
// states before reading them. That count runs on through a whole test, so a second filtered
// request is awaited as four states, not two. The last tests need no server and cover event
// equality, labels and sorting.
class SearchStateTest : public ::testing::Test, protected test::SalesServerOnLoopback {
 protected:
  // Gives each test a working list answer. A test that needs another one calls server.answer again
  // for the same path before it sends its event.
  void SetUp() override {
    server.answer("/api/flats", {200, test::sampleText("result_page.json")});
  }

  // The repositories come from the base class, so they exist before this initializer runs.
  std::shared_ptr<ApartmentInfoBloc> bloc = std::make_shared<ApartmentInfoBloc>(flats, houses);
  // Declared after bloc because it watches it, and so destroyed before it. The holder's initial
  // state is not delivered on subscribing: states stays empty until something is emitted.
  Recorder<ApartmentInfoState> recorded{*bloc};
};

TEST_F(SearchStateTest, NothingChosenSendsEveryFilterKeyEmpty) {
  bloc->add(FilterApartmentInfo{});
  // One request gives two states, loading and then the result.
  ASSERT_TRUE(test::waitUntil([&] { return recorded.states.size() == 2; }));
  EXPECT_TRUE(std::holds_alternative<LoadingApartmentState>(recorded.states[0]));
  ASSERT_TRUE(std::holds_alternative<LoadedApartmentState>(recorded.states[1]));
  EXPECT_FALSE(std::get<LoadedApartmentState>(recorded.states[1]).flats.empty());
  // A filter that is not set still sends its key with an empty value. The unset euro flag travels
  // as "euro=", not as a zero or a false.
  EXPECT_EQ(lastListQuery(),
            "filter_type=price&project=dom-na-tovak&room=&building=&floor_0=&floor_1=&price_0=&price_1=&euro=");
}

TEST_F(SearchStateTest, RoomKindsTravelInTheOrderChosenFromTheListTheRoomsRowKeeps) {
  // "2" comes before "1" on purpose: a holder that sorted the keys would send 1,2 and fail below.
  auto rooms = std::make_shared<std::vector<QString>>(std::vector<QString>{"2", "1"});
  bloc->add(FilterRoomSave{rooms, true});
  EXPECT_EQ(bloc->filter().roomKeys, rooms) << "the same list, not a copy";
  bloc->add(FilterApartmentInfo{});
  ASSERT_TRUE(test::waitUntil([&] { return recorded.states.size() == 2; }));
  // %2C is the encoded comma. The closing & pins the end of the value, so a longer list would not
  // match.
  EXPECT_NE(lastListQuery().find("room=2%2C1&"), std::string::npos) << lastListQuery();
  EXPECT_NE(lastListQuery().find("euro=2"), std::string::npos) << lastListQuery();

  // No new FilterRoomSave follows. The change reaches the next request only because the holder
  // shares this vector, which is why the pointer itself was compared above.
  rooms->erase(rooms->begin());  // the rooms row switches 2 off
  bloc->add(FilterApartmentInfo{});
  ASSERT_TRUE(test::waitUntil([&] { return recorded.states.size() == 4; }));
  EXPECT_NE(lastListQuery().find("room=1&"), std::string::npos) << lastListQuery();
}

TEST_F(SearchStateTest, ALaterPriceSaveReplacesOnlyThePriceEnds) {
  bloc->add(FilterPriceSave{5000000.0, 9000000.0});
  bloc->add(FilterFloorSave{3, 9});
  // Replaces both price ends but must leave the floors 3 and 9 saved in between.
  bloc->add(FilterPriceSave{6000000.0, 7500000.5});
  bloc->add(FilterSortListSave{1});
  bloc->add(FilterApartmentInfo{});
  ASSERT_TRUE(test::waitUntil([&] { return recorded.states.size() == 2; }));
  // Prices travel in plain notation with one decimal, so 6000000.0 keeps its ".0" and is not
  // shortened or written with an exponent.
  EXPECT_NE(lastListQuery().find("floor_0=3&floor_1=9&price_0=6000000.0&price_1=7500000.5&euro="), std::string::npos)
      << lastListQuery();
  // Had one of the four saves emitted a state, that state would stand at index 0 in place of
  // loading.
  EXPECT_TRUE(std::holds_alternative<LoadingApartmentState>(recorded.states[0])) << "saves emit nothing";
}

// Saves made while a filtered request is under way (the rooms row changing
// the very list the filter state holds, among them) leave that request's
// query as it was when it started; the next request carries them.
TEST_F(SearchStateTest, ASaveWhileAFilteredRequestIsUnderWayLeavesItsQueryUnchanged) {
  auto rooms = std::make_shared<std::vector<QString>>(std::vector<QString>{"2"});
  bloc->add(FilterRoomSave{rooms, false});
  bloc->add(FilterPriceSave{5000000.0, 9000000.0});
  bloc->add(FilterApartmentInfo{});
  // add has already brought the holder to loading when it returns, without a turn of the event
  // loop. The saves below therefore fall between the start of the request and its answer.
  ASSERT_TRUE(std::holds_alternative<LoadingApartmentState>(bloc->state())) << "under way";
  // Changes the vector the holder shares, so the running request must not read its room keys from
  // it any more.
  rooms->push_back("3");
  bloc->add(FilterRoomSave{rooms, true});
  bloc->add(FilterPriceSave{6000000.0, 7000000.0});
  bloc->add(FilterFloorSave{2, 5});
  ASSERT_TRUE(test::waitUntil([&] { return recorded.states.size() == 2; }));
  EXPECT_EQ(lastListQuery(),
            "filter_type=price&project=dom-na-tovak&room=2&building=&floor_0=&floor_1=&price_0=5000000.0&"
            "price_1=9000000.0&euro=");

  // The second request picks up all the saves at once: rooms 2 and 3, the euro flag, floors 2 to 5
  // and the new prices.
  bloc->add(FilterApartmentInfo{});
  ASSERT_TRUE(test::waitUntil([&] { return recorded.states.size() == 4; }));
  EXPECT_EQ(lastListQuery(),
            "filter_type=price&project=dom-na-tovak&room=2%2C3&building=&floor_0=2&floor_1=5&price_0=6000000.0&"
            "price_1=7000000.0&euro=2");
}

TEST_F(SearchStateTest, AFailedListRequestLeavesTheHolderLoading) {
  server.answer("/api/flats", {500, "{}"});
  bloc->add(QueryApartmentsInfo{});
  // A fixed wait, because the expected outcome is that no further state comes and there is nothing
  // to wait for.
  test::spin(200ms);
  // Loading is the only state: a failed list request emits no error state, unlike the card and
  // floor requests tested below.
  ASSERT_EQ(recorded.states.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<LoadingApartmentState>(bloc->state()));
}

TEST_F(SearchStateTest, AnApartmentTheServerDoesNotKnowEndsInTheErrorStateAfterLoading) {
  server.answer("/api/flats/48211", {200, test::sampleText("flat.json")});
  bloc->add(GetFlatNewInfoByIdEvent{"48211"});
  ASSERT_TRUE(test::waitUntil([&] { return recorded.states.size() == 2; }));
  EXPECT_TRUE(std::holds_alternative<GetFlatNewInfoState>(recorded.states[1]));

  // No answer was set up for this id. The holder goes through loading again, so the error is the
  // fourth state.
  bloc->add(GetFlatNewInfoByIdEvent{"404404"});
  ASSERT_TRUE(test::waitUntil([&] { return recorded.states.size() == 4; }));
  EXPECT_TRUE(std::holds_alternative<LoadingApartmentState>(recorded.states[2]));
  EXPECT_TRUE(std::holds_alternative<FloorErrorState>(recorded.states[3]));
}

TEST_F(SearchStateTest, AFloorRequestNeverShowsLoadingAndEndsInTheFloorOrTheError) {
  server.answer("/api/floors_masterplan_redesign", {200, test::sampleText("floor_apartments.json")});
  bloc->add(GetApartamentsByIdFloorFilter{"108607", Sections::first, 7});
  // Waits for the first state of any kind. It must already be the floor, which shows that no
  // loading state came before it.
  ASSERT_TRUE(test::waitUntil([&] { return !recorded.states.empty(); }));
  ASSERT_TRUE(std::holds_alternative<FloorInfoState>(recorded.states[0]));
  EXPECT_NE(std::get<FloorInfoState>(recorded.states[0]).floor, nullptr);

  // An empty array is a successful answer without a floor, and it ends in the error state just as
  // a missing floor would.
  server.answer("/api/floors_masterplan_redesign", {200, "[]"});
  bloc->add(GetApartamentsByIdFloorFilter{"108607", Sections::first, 7});
  ASSERT_TRUE(test::waitUntil([&] { return recorded.states.size() == 2; }));
  EXPECT_TRUE(std::holds_alternative<FloorErrorState>(recorded.states[1]));
}

TEST_F(SearchStateTest, TheSavedChoicesCanBeAskedFor) {
  bloc->add(FilterFloorSave{2, 16});
  bloc->add(FilterUserDataLoad{});
  ASSERT_TRUE(test::waitUntil([&] { return !recorded.states.empty(); }));
  const auto& loaded = std::get<LoadedFilterUserDataState>(recorded.states[0]);
  EXPECT_EQ(loaded.filter->floorTo, 16);
  // Compares addresses, not values: the state points at the filter inside the holder rather than
  // at a copy.
  EXPECT_EQ(loaded.filter.get(), &bloc->filter()) << "the holder's own object";
}

TEST_F(SearchStateTest, TheFacetHolderLoadsAModelAndStaysLoadingWithoutOne) {
  // The facets have a holder of their own, so this test needs its own recorder; the fixture's one
  // watches only bloc.
  auto facets = std::make_shared<FilterDataBloc>(flats);
  Recorder<FilterDataState> seen(*facets);
  // 204 is a success without a body, so there is no model to load and the holder stays in loading.
  server.answer("/api/floors/facets", {204, ""});
  facets->add(RequestFilterData{});
  test::spin(200ms);
  ASSERT_EQ(seen.states.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<FilterDataLoading>(seen.states[0]));

  server.answer("/api/floors/facets", {200, test::sampleText("facets.json")});
  facets->add(RequestFilterData{});
  // The second request adds a single state. Loading was already recorded by the first one and is
  // not delivered again, so the loaded state stands at index 1.
  ASSERT_TRUE(test::waitUntil([&] { return seen.states.size() == 2; }));
  EXPECT_TRUE(std::holds_alternative<FilterDataLoaded>(seen.states[1]));
}

TEST_F(SearchStateTest, RoomKeysTwoThenOneTravelAsTwoCommaOneAndSwitchingTwoOffLeavesOne) {
  auto rooms = std::make_shared<std::vector<QString>>();
  rooms->push_back("2");
  bloc->add(FilterRoomSave{rooms, false});
  rooms->push_back("1");
  // Saves the same vector again after it has grown, the way a row of toggles reports each tap.
  bloc->add(FilterRoomSave{rooms, false});
  bloc->add(FilterApartmentInfo{});
  ASSERT_TRUE(test::waitUntil([&] { return recorded.states.size() == 2; }));
  EXPECT_EQ(lastListQuery(),
            "filter_type=price&project=dom-na-tovak&room=2%2C1&building=&floor_0=&floor_1=&price_0=&price_1=&euro=");
  // Removes each "2" in the shared list, so only "1" is left to travel.
  std::erase(*rooms, QString("2"));
  bloc->add(FilterRoomSave{rooms, false});
  bloc->add(FilterApartmentInfo{});
  ASSERT_TRUE(test::waitUntil([&] { return recorded.states.size() == 4; }));
  EXPECT_EQ(lastListQuery(),
            "filter_type=price&project=dom-na-tovak&room=1&building=&floor_0=&floor_1=&price_0=&price_1=&euro=");
}

TEST_F(SearchStateTest, SavesKeepTheOtherEndsAndTheSortChoiceStoresAndEmitsNothing) {
  bloc->add(FilterPriceSave{5000000.0, 9000000.0});
  bloc->add(FilterFloorSave{3, 9});
  // Turns the event loop for a moment so that a state emitted by a save would be recorded before
  // the check for none below.
  test::spin(20ms);
  EXPECT_EQ(bloc->filter().priceFrom, 5000000.0);
  EXPECT_EQ(bloc->filter().priceTo, 9000000.0);
  EXPECT_EQ(bloc->filter().floorFrom, 3);
  EXPECT_EQ(bloc->filter().floorTo, 9);
  bloc->add(FilterPriceSave{6000000.0, 7000000.0});
  bloc->add(FilterSortListSave{1});
  test::spin(20ms);
  EXPECT_EQ(bloc->filter().priceFrom, 6000000.0);
  EXPECT_EQ(bloc->filter().priceTo, 7000000.0);
  EXPECT_EQ(bloc->filter().floorFrom, 3);
  EXPECT_EQ(bloc->filter().floorTo, 9);
  // Without a room save the list is a null pointer, not an empty list, so readers of the filter
  // must expect null.
  EXPECT_EQ(bloc->filter().roomKeys, nullptr);
  EXPECT_FALSE(bloc->filter().euroLayout);
  EXPECT_TRUE(recorded.states.empty());
  EXPECT_TRUE(std::holds_alternative<ApartmentInfoInitial>(bloc->state()));
}

// The card's and the floor plan's holders are their own: what they are sent
// never reaches the root's choices.
TEST_F(SearchStateTest, APrivateHolderNeverTouchesTheRootsFilter) {
  server.answer("/api/flats/48211", {200, test::sampleText("flat.json")});
  bloc->add(FilterFloorSave{2, 5});
  // Shares the repositories with the root holder but has its own filter.
  auto card = std::make_shared<ApartmentInfoBloc>(flats, houses);
  card->add(GetFlatNewInfoByIdEvent{"48211"});
  card->add(FilterPriceSave{1.0, 2.0});
  // Watches the card's state directly, since recorded hears only the root. The price save sent
  // after the request does not keep the card from arriving.
  ASSERT_TRUE(test::waitUntil([&] { return std::holds_alternative<GetFlatNewInfoState>(card->state()); }));
  EXPECT_NE(&card->filter(), &bloc->filter());
  // Checked both ways: the card's prices are absent from the root, and the root's floors are
  // absent from the card.
  EXPECT_FALSE(bloc->filter().priceFrom.has_value());
  EXPECT_EQ(bloc->filter().floorFrom, 2);
  EXPECT_FALSE(card->filter().floorFrom.has_value());
  EXPECT_TRUE(recorded.states.empty()) << "the root emitted nothing";
}

TEST(SearchEvents, CompareByTheFieldsTheyName) {
  auto keys = std::make_shared<std::vector<QString>>(std::vector<QString>{"1"});
  EXPECT_EQ(QueryApartmentsInfo{}, QueryApartmentsInfo{});
  EXPECT_EQ(FilterApartmentInfo{}, FilterApartmentInfo{});
  EXPECT_EQ(FilterUserDataLoad{}, FilterUserDataLoad{});
  // The third field takes no part in equality: 1 and 99 compare equal, while another section or
  // floor id does not.
  EXPECT_EQ((GetApartamentsByIdFloorFilter{"7", Sections::first, 1}),
            (GetApartamentsByIdFloorFilter{"7", Sections::first, 99}));
  EXPECT_NE((GetApartamentsByIdFloorFilter{"7", Sections::first, 1}),
            (GetApartamentsByIdFloorFilter{"7", Sections::second, 1}));
  EXPECT_NE((GetApartamentsByIdFloorFilter{"7", Sections::first, 1}),
            (GetApartamentsByIdFloorFilter{"8", Sections::first, 1}));
  EXPECT_EQ((FilterPriceSave{1.0, 2.0}), (FilterPriceSave{1.0, 2.0}));
  EXPECT_NE((FilterPriceSave{1.0, 2.0}), (FilterPriceSave{1.0, 3.0}));
  EXPECT_NE((FilterFloorSave{1, 2}), (FilterFloorSave{0, 2}));
  EXPECT_EQ(FilterSortListSave{1}, FilterSortListSave{1});
  EXPECT_NE(FilterSortListSave{1}, FilterSortListSave{0});
  EXPECT_EQ((FilterRoomSave{keys, true}), (FilterRoomSave{keys, true}));
  EXPECT_NE((FilterRoomSave{keys, true}), (FilterRoomSave{keys, false}));
  // Equal content in another vector makes a different event, because the pointers are compared. A
  // list changed in place therefore still compares equal to itself.
  auto sameContent = std::make_shared<std::vector<QString>>(*keys);
  EXPECT_NE((FilterRoomSave{keys, true}), (FilterRoomSave{sameContent, true})) << "the list by identity";
}

TEST(SearchLabels, RoomAndSortTables) {
  // The last two rows are choices without a label of their own: "5" and the empty string come back
  // unchanged.
  const std::vector<std::pair<QString, QString>> rooms = {
      {"0", "Студия"}, {"1", "1 комн."}, {"2", "2 комн."}, {"3", "3 комн."}, {"4", "4 комн.+"},
      {"euro", "Евро"}, {"5", "5"},      {"", ""},
  };
  for (const auto& [choice, label] : rooms) EXPECT_EQ(roomToggleLabel(choice), label) << choice.toStdString();
  EXPECT_EQ(mapViewRoom().size(), 5u);
  // The positions matter: 0 is ascending and 1 descending, the same numbers sortedByPrice takes
  // below.
  EXPECT_EQ(mapViewSort().at(0), "По возрастанию цены");
  EXPECT_EQ(mapViewSort().at(1), "По убыванию цены");
  EXPECT_EQ(mapViewSort().size(), 2u);
}

TEST(SearchLabels, TheSortOrdersByActualPriceKeepingTiesInPlace) {
  const nlohmann::json sample = test::sample("flat.json");
  std::vector<FlatNewInfo> flats;
  const std::vector<std::pair<std::int64_t, std::int64_t>> idAndPrice = {{1, 900}, {2, 500}, {3, 900}, {4, 700}};
  for (const auto& [id, price] : idAndPrice) {
    // Starts from a complete sample so that fromJson finds its fields, then changes only the id
    // and the price.
    nlohmann::json flat = sample;
    flat["id"] = id;
    flat["actual_price"] = price;
    flats.push_back(FlatNewInfo::fromJson(flat));
  }
  auto ids = [](const std::vector<FlatNewInfo>& list) {
    std::vector<std::int64_t> out;
    for (const FlatNewInfo& flat : list) out.push_back(flat.id);
    return out;
  };
  // By price: 500 (id 2), 700 (id 4), then the two at 900 in their input order, 1 before 3.
  EXPECT_EQ(ids(sortedByPrice(flats, 0)), (std::vector<std::int64_t>{2, 4, 1, 3}));
  // The tie shows that descending is not the ascending list reversed: that would give 3, 1, 4, 2,
  // but 1 must stay before 3.
  EXPECT_EQ(ids(sortedByPrice(flats, 1)), (std::vector<std::int64_t>{1, 3, 4, 2}));
}

}  // namespace
}  // namespace tovak
