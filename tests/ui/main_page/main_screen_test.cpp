// The main screen driven by touches: section choice, floor cards, floor
// marks on the building and the floor lamps on the lighting line.

#include "support/fault_proxy.h"
#include "support/kiosk_screen.h"

#include "routers/route_args.h"
#include "src/presintation/pages/main_page/foloors2_state.h"
#include "scope/service_scope.h"
#include "services/com_port_commands/color_light_cubit.h"
#include "services/com_port_commands/model_mirror.h"
#include "services/visit_log/visit_log.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "src/presintation/pages/apartment_selection_page/apartment_info_bloc.h"
#include "src/presintation/pages/apartment_selection_page/filter_data_bloc.h"
#include "src/presintation/pages/main_page/idle_holders.h"
#include "src/presintation/pages/main_page/lister_tap_floor_cubit.h"
#include "src/presintation/pages/main_page/load_house_bloc.h"
#include "src/repositories/flats_repository.h"
#include "src/repositories/house_repository.h"

#include <QElapsedTimer>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// The tests follow a floor choice to its results: the picture marked on the building overlay, the
// highlighted tile on the card and the command on the lamp line. Overlay and card live
// differently: the overlay is kept while hidden, the card is built anew, so a mark can outlast its
// tile. Lamp commands come only after a delay and are compared with everything received so far, so
// order and extra commands count too. The derived fixture puts a proxy between kiosk and server to
// make the connections go silent.
class MainScreenTest : public test::KioskScreen {
 protected:
  // The floor pictures an overlay draws; for a hidden overlay, the ones it
  // would draw when shown again.
  QList<int> markedPictures(const QString& overlay) {
    // Pictures are numbered one below their floors, since floor 1 has none: floor 2 is picture 1,
    // floor 7 is picture 6 and floor 16 is picture 15.
    QList<int> marked;
    QQuickItem* floors = find(overlay);
    const FloorPicturesModel* kept = floors->findChild<_Foloors2State*>()->pictures();
    for (int picture = 1; picture <= 15; ++picture) {
      QQuickItem* item = find("floorPicture:" + QString::number(picture), floors);
      // A child of a hidden item reports isVisible() as false whatever its own setting, so for a
      // hidden overlay the marks come from its model instead.
      const bool drawn = floors->isVisible() ? item && item->isVisible() : kept->marked(picture);
      if (drawn) marked << picture;
    }
    return marked;
  }

  QList<int> highlightedTiles() {
    // Tiles that are not found are skipped, so the list is also empty when no card is there. A
    // test that expects no highlight must first wait for a tile, as ShowingASectionAgain does.
    QList<int> tiles;
    for (int number = 1; number <= 16; ++number) {
      QQuickItem* tile = find("floorTile:" + QString::number(number));
      if (tile && tile->property("color").value<QColor>() == QColor(0x0D, 0x15, 0x3A)) tiles << number;
    }
    return tiles;
  }

  void chooseFloor(const QString& sectionButton, int floor) {
    // The button of the section on show is hidden, so this works only for a section that is not
    // open yet; for another floor of the open section, tap the tile directly.
    tap(sectionButton);
    tap("floorTile:" + QString::number(floor));
  }
};

TEST_F(MainScreenTest, AFreshScreenShowsTheBuildingTheTitleBarAndBothButtonsAndAsksForBothSections) {
  for (const char* picture : {"building", "buildingSurroundings", "logo"}) {
    ASSERT_TRUE(shown(picture)) << picture;
    EXPECT_TRUE(test::waitUntil([&] { return find(picture)->property("status").toInt() == 1; })) << picture << " is drawn";
  }
  EXPECT_TRUE(shown("menuButton"));
  ASSERT_TRUE(shown("secondSectionButton"));
  ASSERT_TRUE(shown("firstSectionButton"));
  const auto background = [&](const QString& button) {
    return find(button)->property("backgroundColor").value<QColor>();
  };
  // With no section chosen yet the two buttons already differ: the second is opaque, the first
  // translucent with an alpha of 150.
  EXPECT_EQ(background("secondSectionButton").alpha(), 255);
  EXPECT_EQ(background("firstSectionButton").alpha(), 150);
  for (const char* hidden : {"firstSectionShading", "secondSectionShading", "floors1", "floors2", "cardLeft", "cardRight"})
    EXPECT_FALSE(shown(hidden)) << hidden;

  // The requests arrive in their own time, so both are awaited, and they are compared without
  // regard to order. Section 1086 is the first section, as the idFloor in the ChooseFlat test
  // shows, and 1085 the second.
  ASSERT_TRUE(test::waitUntil([&] { return floorRequests().size() == 2; }));
  const std::string fixed = "/api/floors?order=actual_price&project=dom-na-tovak&phase=&building=631&building_group=91";
  EXPECT_THAT(floorRequests(), ::testing::UnorderedElementsAre(fixed + "&section=1086", fixed + "&section=1085"));
}

TEST_F(MainScreenTest, TheFirstSectionShowsItsOverlayAndCardAndShadesTheSecond) {
  tap("firstSectionButton");
  ASSERT_TRUE(waitFor("cardRight"));
  EXPECT_TRUE(shown("floors1"));
  EXPECT_TRUE(shown("secondSectionShading"));
  EXPECT_FALSE(shown("firstSectionShading"));
  EXPECT_FALSE(shown("floors2"));
  EXPECT_FALSE(shown("cardLeft"));
  EXPECT_FALSE(shown("firstSectionButton"));
  EXPECT_TRUE(shown("secondSectionButton"));
  EXPECT_TRUE(waitFor("floorTile:16"));
  // find() rather than shown(): the tile must not exist at all, not merely be invisible.
  EXPECT_FALSE(find("floorTile:1")) << "the card leaves floor 1 out";
}

TEST_F(MainScreenTest, Floor7OfTheFirstSectionMarksPicture6AndLightsLamp1007HalfASecondLater) {
  tap("firstSectionButton");
  tap("floorTile:7");

  // Mark and highlight are checked before the lamp delay is waited for, as they must not depend on
  // it.
  EXPECT_EQ(markedPictures("floors1"), QList<int>{6});
  EXPECT_EQ(highlightedTiles(), QList<int>{7});
  EXPECT_TRUE(nothingBeforeTheLampDelay()) << "never sooner than half a second after the touch";
  // The lamp number is 1000 for the first section plus the floor: 1000 + 7 gives F1007C1. The
  // second section counts from 2000, so its floor 5 gives F2005C1.
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F1007C1;\n"; }, 3s)) << lamps.received().toStdString();
}

TEST_F(MainScreenTest, AFloorOfTheSecondSectionLightsItsTwoThousandsLamp) {
  chooseFloor("secondSectionButton", 5);
  EXPECT_EQ(markedPictures("floors2"), QList<int>{4});
  lampDelayPasses();
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F2005C1;\n"; }, 3s)) << lamps.received().toStdString();
}

TEST_F(MainScreenTest, AnotherFloorOfTheSameSectionMovesTheMarkAndLeavesTheOtherSectionsMark) {
  chooseFloor("secondSectionButton", 3);
  chooseFloor("firstSectionButton", 7);
  // The first section is already open here, so only the tile is tapped.
  tap("floorTile:9");
  EXPECT_EQ(markedPictures("floors1"), QList<int>{8});
  EXPECT_EQ(highlightedTiles(), QList<int>{9});
  EXPECT_EQ(markedPictures("floors2"), QList<int>{2});
  lampDelayPasses();
  // All three choices send their command in the order of the touches; moving from floor 7 to 9
  // sends nothing to switch lamp 1007 off.
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F2003C1;\nF1007C1;\nF1009C1;\n"; }, 3s))
      << lamps.received().toStdString();
}

TEST_F(MainScreenTest, ShowingASectionAgainGivesAFreshCardWhileTheOverlayKeepsItsMark) {
  chooseFloor("firstSectionButton", 7);
  tap("secondSectionButton");
  ASSERT_TRUE(waitFor("cardLeft"));
  EXPECT_FALSE(find("cardRight")) << "the hidden card is gone";
  // Counted once the second section's card has its floors: its own request is in.
  ASSERT_TRUE(test::waitUntil([&] { return find("floorTile:2", find("cardLeft")) != nullptr; }));
  const std::size_t requestsBefore = floorRequests().size();

  tap("firstSectionButton");
  ASSERT_TRUE(waitFor("floorTile:7"));
  EXPECT_TRUE(highlightedTiles().isEmpty()) << "the new card has no floor chosen";
  EXPECT_EQ(markedPictures("floors1"), QList<int>{6});
  // Exactly one more request: the new card asks, while the overlay, which kept its floors, does
  // not.
  EXPECT_EQ(floorRequests().size(), requestsBefore + 1) << "the new card asks for its floors";
}

TEST_F(MainScreenTest, ChooseFlatDoesNothingBeforeATileAndOpensTheChosenFloorsPlanAfter) {
  tap("firstSectionButton");
  tap("chooseFlat");
  // A wrongly opened page would need a moment to appear, so the stack is read after a short wait.
  test::spin(100ms);
  EXPECT_EQ(routeNames(), QStringList{"MainRoute"});

  tap("floorTile:9");
  tap("chooseFlat");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList({"MainRoute", "SelectFlatRoute"}); }));
  // The cast to a reference throws std::bad_cast if the route carries other arguments, which fails
  // the test. The reference points into the route on the stack, so it holds only while that route
  // stays there.
  const auto& args = dynamic_cast<const SelectFlatRouteArgs&>(*root->router().stack().back().route.args);
  EXPECT_EQ(args.toString(),
            "SelectFlatRouteArgs{key: null, sections: Sections.first, idFloor: 1086-9, numberFlat: 9, flatCount: 12}");
}

TEST_F(MainScreenTest, OnlyWhatAScreenLooksUpIsBuiltAndTheLightingHolderWaitsForTheFirstLamp) {
  // Once both requests are in, the screen has looked up what it needs for its start, so the flags
  // below describe a screen that has loaded but has not been touched.
  ASSERT_TRUE(test::waitUntil([&] { return floorRequests().size() == 2; }));
  ServiceScope& shared = root->scope();
  EXPECT_TRUE(shared.isCreated<HouseRepository>());
  EXPECT_TRUE(shared.isCreated<ListerTapFloorCubit>());
  EXPECT_FALSE(shared.isCreated<FlatsRepository>());
  EXPECT_FALSE(shared.isCreated<ServiceMessageCubit>());
  EXPECT_FALSE(shared.isCreated<LoadHouseBloc>());
  EXPECT_FALSE(shared.isCreated<ShowInfoCardBloc>());
  EXPECT_FALSE(shared.isCreated<ShowSectionInfoCardBloc>());
  EXPECT_FALSE(shared.isCreated<ShowMenuCubit>());
  EXPECT_FALSE(shared.isCreated<ColorLightCubit>());
  EXPECT_FALSE(shared.isCreated<ApartmentInfoBloc>());
  EXPECT_FALSE(shared.isCreated<FilterDataBloc>());
  EXPECT_FALSE(shared.isCreated<WritePortCommandCubit>());
  EXPECT_FALSE(shared.provides<VisitLog>()) << "VISIT_LOG is absent: no visit log at all";
  EXPECT_FALSE(shared.provides<ModelMirror>()) << "LIGHT_SEARCH_RESULTS is absent";
  EXPECT_EQ(lamps.connections(), 0) << "the lighting line is not opened at start";

  chooseFloor("firstSectionButton", 4);
  // Checked before the delay passes: the touch itself creates the holder, not the later sending of
  // the command.
  EXPECT_TRUE(shared.isCreated<WritePortCommandCubit>());
  lampDelayPasses();
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F1004C1;\n"; }, 3s));
}

TEST_F(MainScreenTest, AnAnnouncedFloorTheOverlayDoesNotHoldClearsItsMarksAndLightsNothing) {
  chooseFloor("firstSectionButton", 7);
  lampDelayPasses();
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F1007C1;\n"; }, 3s));
  // The number 7 belongs to a real floor and only the id is unknown. An overlay that matched by
  // number would keep picture 6 marked.
  root->scope().get<ListerTapFloorCubit>()->floorTap(7, "no-such-floor", Sections::first);
  lampDelayPasses();
  // After the delay a command still needs time to cross the line; without this wait a wrong one
  // could arrive after the check.
  test::spin(kLineCrossing);
  EXPECT_TRUE(markedPictures("floors1").isEmpty());
  EXPECT_EQ(lamps.received(), "F1007C1;\n");
}

// The sales server's connections go silent while a visitor switches sections
// (a router rebooted under them: no answer, no close): the requests end by
// their time-outs, the kiosk's own, and once the server answers again the
// next section change shows its floors.
class MainScreenSilentServerTest : public MainScreenTest {
 protected:
  // A virtual call made in a base constructor would not reach this override, so the address has to
  // be asked for later, from SetUp on.
  QString salesServerUrl() const override { return proxy.baseUrl(); }

  // Members are built after the base classes, so server already exists when its port is read here.
  test::FaultProxy proxy{server.port()};
};

TEST_F(MainScreenSilentServerTest, SixSilentRequestsEndByTheirTimeOutsAndTheNextSectionChangeShowsFloors) {
  ASSERT_TRUE(test::waitUntil([&] { return floorRequests().size() == 2; }));
  // The silence begins only after the two opening requests have reached the server, so the
  // requests of the section changes below are the ones that meet it.
  proxy.set(test::FaultProxy::Fault::Silent);
  // Each tap shows the other section and builds a new card that asks for its floors: three rounds
  // of two taps make six requests.
  for (int change = 0; change < 3; ++change) {
    tap("firstSectionButton");
    tap("secondSectionButton");
  }
  ASSERT_TRUE(test::waitUntil([&] { return proxy.accepted() >= 6; }))
      << "the six requests hold six connections: " << proxy.accepted();
  // Past the kiosk's time-outs, with the server still silent.
  test::spin(TovakApp::httpOptions({}).receiveTimeout + 2s);

  proxy.set(test::FaultProxy::Fault::None);
  // The loop ended on the second section, so this tap is a real change and brings a new card with
  // a new request.
  tap("firstSectionButton");
  EXPECT_TRUE(test::waitUntil([&] { return find("floorTile:7") != nullptr; }, 5s)) << "the card shows no floors";
}

}  // namespace
}  // namespace tovak
