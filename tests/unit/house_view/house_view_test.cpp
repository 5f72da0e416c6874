// The house view's holders and rules, without a window: the two floor list
// forms, floor announcements, lamp numbers, the section choice, and the
// holders against a real server on loopback.

#include "http/http_client.h"
#include "src/data/datasources/house_api_data_source.h"
#include "src/presintation/pages/main_page/foloors2_state.h"
#include "src/presintation/pages/main_page/get_floors_info_norv_cubit.h"
#include "src/presintation/pages/main_page/lister_tap_floor_cubit.h"
#include "src/presintation/pages/main_page/load_house_bloc.h"
#include "src/presintation/pages/main_page/main_screen_state.h"
#include "src/repositories/house_repository.h"

#include "support/event_loop.h"
#include "support/log_capture.h"
#include "support/loopback_server.h"
#include "support/samples.h"

#include <gtest/gtest.h>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// Builds a server answer with the given floor numbers in the given order. Each id is "answer-"
// plus the position in the answer, so slotOrigins can later tell which element ended up where,
// even when two have the same number.
std::vector<Floorinfo> floors(const std::vector<int>& numbers) {
  std::vector<Floorinfo> list;
  int order = 0;
  for (int number : numbers) {
    nlohmann::json floor = test::floorJson(1086, number);
    floor["id"] = "answer-" + std::to_string(order++);  // tells duplicates apart
    list.push_back(Floorinfo::fromJson(floor));
  }
  return list;
}

// Slot by slot: the answer position of the floor it holds, or -1 when empty.
std::vector<int> slotOrigins(const std::vector<std::optional<Floorinfo>>& slots) {
  std::vector<int> origins;
  // The prefix "answer-" is seven characters long, so what follows from index 7 is the position.
  // An id in another form would make std::stoi throw.
  for (const auto& slot : slots) origins.push_back(slot ? std::stoi(slot->id.mid(7).toStdString()) : -1);
  return origins;
}

// The numbers are the answer's floors in order, and the origins are the expected result slot by
// slot: sixteen entries, with floor N at index N - 1.
struct SlotCase {
  const char* name;
  std::vector<int> numbers;
  std::vector<int> origins;
};

class SixteenSlotTest : public ::testing::TestWithParam<SlotCase> {};

// Comparing origins instead of floor numbers also shows which of two equal floors was kept, which
// the number alone could not tell.
TEST_P(SixteenSlotTest, SlotKHoldsTheFirstFloorNumberedKPlusOne) {
  EXPECT_EQ(slotOrigins(GetFloorsInfoNorvCubit::sixteenSlots(floors(GetParam().numbers))), GetParam().origins);
}

// In the case with 0, 17 and 16, the first two have no slot, and floor 16 is the third element of
// the answer, so slot 15 holds origin 2. With two floors numbered 5, slot 4 holds origin 0, so a
// later duplicate must not overwrite an earlier one.
INSTANTIATE_TEST_SUITE_P(
    Answers, SixteenSlotTest,
    ::testing::Values(
        SlotCase{"floors_1_to_16", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        SlotCase{"without_floor_1", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
                 {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        SlotCase{"two_floors_numbered_5_keep_the_first", {5, 5}, {-1, -1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        SlotCase{"numbers_outside_1_to_16_dropped", {0, 17, 16}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2}},
        SlotCase{"descending_answer", {3, 2, 1}, {2, 1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both floors numbered 1, at positions 1 and 4, go, and the rest keep the order of the answer: 9,
// 2, 16, not sorted by number.
TEST(CardFloorsTest, LeaveFloorOneOutAndKeepTheAnswerOrder) {
  const auto kept = GetFloorsInfoNorvCubit::withoutFirstFloor(floors({9, 1, 2, 16, 1}));
  EXPECT_EQ(slotOrigins(kept), (std::vector<int>{0, 2, 3}));
}

// The table is indexed by the floor number itself, so index 0 is there just to keep the numbers
// aligned, and 0 as a value means no lamp. Floor 2 has lamp 1002 in the first section and 2002 in
// the second.
TEST(LampTableTest, FloorsTwoToSixteenHaveTheirSectionsLampsAndTheOthersNone) {
  const auto first = _Foloors2State::lampTable(Sections::first);
  const auto second = _Foloors2State::lampTable(Sections::second);
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(first[1], 0);
  EXPECT_EQ(second[1], 0);
  for (std::size_t floor = 2; floor <= 16; ++floor) {
    EXPECT_EQ(first[floor], 1000 + static_cast<std::int64_t>(floor));
    EXPECT_EQ(second[floor], 2000 + static_cast<std::int64_t>(floor));
  }
}

// A tap sets the neutral state and then the chosen one. Since a state equal to the current one is
// not emitted, the neutral state in between is what makes a second tap on the same floor heard:
// without it the second announcement would be swallowed.
TEST(ListerTapFloorCubitTest, TouchingTheSameFloorTwiceAnnouncesItTwice) {
  ListerTapFloorCubit cubit;
  std::vector<ListerTapFloorState> seen;
  auto subscription = cubit.watch([&](const ListerTapFloorState& state) { seen.push_back(state); });
  cubit.floorTap(7, "f7", Sections::first);
  cubit.floorTap(7, "f7", Sections::first);
  // The first neutral state equals the initial one and is not emitted again.
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 3; }));
  const ListerTapFloorState chosen = ListerTapFloorInitialState{7, "f7", Sections::first};
  EXPECT_EQ(seen, (std::vector<ListerTapFloorState>{chosen, ListerTapFloorInitial{}, chosen}));
}

// What the screen must show after a choice. The flags come in pairs, first section before second:
// shaded, button shown, section shown. A null choose leaves the screen as constructed.
struct ChoiceCase {
  const char* name;
  void (*choose)(MainScreenState&);
  bool firstShaded, secondShaded, firstButton, secondButton, firstShown, secondShown;
};

class SectionChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(SectionChoiceTest, ShowsTheChosenSectionAndShadesTheOther) {
  MainScreenState screen;
  if (GetParam().choose) GetParam().choose(screen);
  EXPECT_EQ(screen.firstSectionShaded(), GetParam().firstShaded);
  EXPECT_EQ(screen.secondSectionShaded(), GetParam().secondShaded);
  EXPECT_EQ(screen.firstSectionButtonShown(), GetParam().firstButton);
  EXPECT_EQ(screen.secondSectionButtonShown(), GetParam().secondButton);
  EXPECT_EQ(screen.firstSectionShown(), GetParam().firstShown);
  EXPECT_EQ(screen.secondSectionShown(), GetParam().secondShown);
}

// Choosing a section shows it, shades the other and leaves just the other's button, so the buttons
// offer the way to switch. The last case ends exactly like the first section chosen alone: an
// earlier choice leaves nothing behind.
INSTANTIATE_TEST_SUITE_P(
    Choices, SectionChoiceTest,
    ::testing::Values(
        ChoiceCase{"nothing_chosen", nullptr, false, false, true, true, false, false},
        ChoiceCase{"first_section", [](MainScreenState& s) { s.chooseFirstSection(); }, false, true, false, true, true, false},
        ChoiceCase{"second_section", [](MainScreenState& s) { s.chooseSecondSection(); }, true, false, true, false, false, true},
        ChoiceCase{"second_then_first",
                   [](MainScreenState& s) {
                     s.chooseSecondSection();
                     s.chooseFirstSection();
                   },
                   false, true, false, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The holders against a sales server on loopback.
class HouseHoldersTest : public ::testing::Test {
 protected:
  // The order of these members matters. The client's address is read from the running server, so
  // the server must be constructed first, and as members are destroyed in reverse it also outlives
  // the client and the repository.
  test::LoopbackServer server;
  HttpClient client{HttpOptions{QUrl(QString::fromStdString(server.baseUrl() + "/api/"))}};
  std::shared_ptr<HouseRepository> repository =
      std::make_shared<HouseRepositoryImpl>(std::make_shared<HouseApiDataSource>(client));
};

// The answer has floors 2, 3 and 16, so slots 1, 2 and 15 are filled and slot 0 is empty. The
// request is checked as well: the second section must be asked for as section 1085.
TEST_F(HouseHoldersTest, TheFloorsHolderEmitsTheSixteenSlotFormOfTheAnswer) {
  nlohmann::json answer = nlohmann::json::array();
  for (int number : {2, 3, 16}) answer.push_back(test::floorJson(1085, number));
  server.answer("/api/floors", {200, answer.dump()});
  auto cubit = std::make_shared<GetFloorsInfoNorvCubit>(repository);
  cubit->queryGetFloorsMenuAdded(Sections::second);
  ASSERT_TRUE(test::waitUntil([&] { return std::holds_alternative<GetingFloorsInfoNorvState>(cubit->state()); }));
  const auto& slots = std::get<GetingFloorsInfoNorvState>(cubit->state()).floors;
  ASSERT_EQ(slots.size(), 16u);
  EXPECT_FALSE(slots[0]);
  EXPECT_EQ(slots[1]->id, "1085-2");
  EXPECT_EQ(slots[15]->id, "1085-16");
  EXPECT_NE(server.targets().front().find("section=1085"), std::string::npos);
}

// On failure the holder emits nothing and keeps its initial state. The error shows up in the
// unhandled log instead.
TEST_F(HouseHoldersTest, AFailedFloorsRequestLeavesTheHolderWaiting) {
  test::LogCapture log;
  server.answer("/api/floors", {500, R"({"detail":"down"})"});
  auto cubit = std::make_shared<GetFloorsInfoNorvCubit>(repository);
  int heard = 0;
  auto subscription = cubit->watch([&](const GetFloorsInfoNorvState&) { ++heard; });
  cubit->queryGetFloorsMenu(Sections::first);
  // The log line is the sign that the request has ended in failure. Checking the state earlier
  // would prove nothing, as it is also the initial one before any answer has come.
  ASSERT_TRUE(test::waitUntil([&] { return !log.messages("tovak.unhandled").isEmpty(); }));
  // Gives a state emitted late, after the log line, time to arrive before the count is checked.
  test::spin(50ms);
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(std::holds_alternative<GetFloorsInfoNorvInitial>(cubit->state()));
}

// Two loads on one holder: the first must be heard as loading, then loaded; the second fails and
// must neither return to the loaded houses nor leave the loading state.
TEST_F(HouseHoldersTest, TheHouseHolderLoadsAndStaysLoadingWhenTheRequestFails) {
  server.answer("/api/building_groups", {200, test::sampleText("houses.json")});
  auto bloc = std::make_shared<LoadHouseBloc>(repository);
  std::vector<LoadHouseState> seen;
  auto subscription = bloc->watch([&](const LoadHouseState& state) { seen.push_back(state); });
  bloc->add(QueryLoadHouseEvent{});
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }));
  EXPECT_TRUE(std::holds_alternative<LoadingHouseState>(seen[0]));
  ASSERT_TRUE(std::holds_alternative<LoadedHouseState>(seen[1]));
  EXPECT_FALSE(std::get<LoadedHouseState>(seen[1]).houses.empty());

  // From here the same address answers with an error. The holder is in the loaded state at this
  // point, so seeing the loading state below proves that the second event was taken up.
  server.answer("/api/building_groups", {500, "{}"});
  bloc->add(QueryLoadHouseEvent{});
  ASSERT_TRUE(test::waitUntil([&] { return std::holds_alternative<LoadingHouseState>(bloc->state()); }));
  // The loading state is entered before the answer arrives, so the wait above may end while the
  // request is still running. This pause leaves time for the failure to come in and change the
  // state, if it were going to.
  test::spin(100ms);
  EXPECT_TRUE(std::holds_alternative<LoadingHouseState>(bloc->state()));
}

}  // namespace
}  // namespace tovak
