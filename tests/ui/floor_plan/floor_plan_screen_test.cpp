// The floor plan in a real window: the floor's apartments over the plan, the
// lamps of exactly those apartments on the lighting line, the error page,
// and touches on the apartments' pictures.

#include "support/kiosk_screen.h"
#include "support/log_capture.h"

#include "routers/app_router.h"
#include "services/asset_bundle.h"

#include <QImage>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// A floor-apartment answer listing apartments (id, number) in this order.
constexpr auto* floorAnswer = &test::floorApartmentsAnswer;

// Drives the kiosk's window against a canned apartment answer and compares what it shows with the
// commands that arrive on the lighting line. A test first sets the answer, then opens the plan,
// either by pushing its route or by tapping through the main screen, and waits for the page's
// items by object name. The lamp line is read as one growing text, so each comparison covers the
// order of the commands as well as their content. Apartment commands come after the all-off and
// its delay, so a test waits for the first before it lets the second pass.
class FloorPlanScreenTest : public test::KioskScreen {
 protected:
  // Tests call this before the plan opens, so that the page's request finds its answer. A status
  // other than 200 stands for a failed request.
  void answerFloor(std::string body, int status = 200) {
    server.answer("/api/floors_masterplan_redesign", test::CannedResponse{status, std::move(body)});
  }

  // Pushes the plan straight onto the main screen, so no floor tile is touched and no floor lamp
  // precedes the all-off. The floor's id is built from section and floor: first section, floor 3
  // gives "1086-3". flatCount is independent of how many apartments the answer lists.
  void openFloor(Sections section, int floor, std::int64_t flatCount = 3) {
    root->router().push(
        SelectFlatRoute(SelectFlatRouteArgs(section, QString("%1-%2").arg(section == Sections::first ? 1086 : 1085).arg(floor),
                                            floor, flatCount)));
  }

  // Positions are compared in the design's own coordinates, whatever the window's scale. Only the
  // corner is mapped; width and height are the item's own, so the result holds for items that are
  // not scaled within the canvas.
  QRectF onCanvas(QQuickItem* item) {
    return QRectF(item->mapToItem(find("designCanvas"), QPointF(0, 0)), QSizeF(item->width(), item->height()));
  }

  // A touch at `point` of the item, in its own coordinates.
  void tapAt(QQuickItem* item, QPointF point) {
    QTest::mouseClick(&view, Qt::LeftButton, {}, item->mapToScene(point).toPoint());
  }

  // Empty while another page is on top, which lets a test poll it until the apartment opens. The
  // name is checked before the cast because a reference dynamic_cast to the wrong type throws.
  QString openedFlat() {
    const auto& top = root->router().stack().back();
    if (top.route.name != "ApartmentInfoRoute") return {};
    return dynamic_cast<const ApartmentInfoRouteArgs&>(*top.route.args).flatId;
  }
};

TEST_F(FloorPlanScreenTest, AFloorOfThreeSwitchesAllOffAtOnceAndItsThreeLampsHalfASecondLaterInListOrder) {
  // The numbers are out of order on purpose of the check: 16, 14, 15 must come out as F16, F14,
  // F15, which neither an ascending nor a descending sort would give.
  answerFloor(floorAnswer({{50016, 16}, {50014, 14}, {50015, 15}}));
  openFloor(Sections::first, 3);
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\n"; }, 3s))
      << "the all-off goes out alone, first: " << lamps.received().toStdString();
  EXPECT_TRUE(nothingBeforeTheLampDelay()) << "the apartments never sooner than half a second";
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\nF16C1;\nF14C1;\nF15C1;\n"; }, 3s))
      << lamps.received().toStdString();
  // Pictures are named by the apartment's id, lamps by its number: 50016 on screen is F16C1 on the
  // line.
  for (const char* flat : {"apartment:50016", "apartment:50014", "apartment:50015"}) EXPECT_TRUE(waitFor(flat)) << flat;
}

TEST_F(FloorPlanScreenTest, AnEmptyFloorShowsThePlanAloneAndSendsOnlyTheAllOff) {
  answerFloor(floorAnswer({}));
  openFloor(Sections::first, 3, 0);
  ASSERT_TRUE(waitFor("floorPlan"));
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\n"; }, 3s));
  // Both the delay and the line's crossing time must pass before the comparison; otherwise a late
  // command would go unnoticed.
  lampDelayPasses();
  test::spin(kLineCrossing);
  EXPECT_EQ(lamps.received(), "F999C0;\n");
  // The number and its noun are joined by a space, and a count of zero has no noun, so the space
  // stays at the end.
  EXPECT_EQ(find("flatCount")->property("text").toString(), "0 ");
}

TEST_F(FloorPlanScreenTest, AFailedRequestShowsErrorSendsNothingAndItsBackControlReturns) {
  answerFloor("{}", 500);
  openFloor(Sections::first, 7);
  ASSERT_TRUE(waitFor("errorText"));
  EXPECT_EQ(find("errorText")->property("text").toString(), "ERROR");
  // An empty line proves something only once a command would have had time to arrive. Here even
  // the all-off must be absent.
  lampDelayPasses();
  test::spin(kLineCrossing);
  EXPECT_TRUE(lamps.received().isEmpty());
  tap("errorBack");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MainRoute"}; }));
}

// Leaving the plan: its back control returns to the main screen below it,
// its logo puts a new main screen in its place. Neither sends a lamp
// command: the model keeps the floor's apartments lit.
struct LeaveCase {
  const char* control;
  // True when the page below is uncovered again, false when a new one replaces it.
  bool sameMainPage;
};

class FloorPlanLeaveTest : public FloorPlanScreenTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(FloorPlanLeaveTest, LeavesForTheMainScreenWithoutALampCommand) {
  answerFloor(floorAnswer({{50016, 16}, {50014, 14}}));
  // Both ways out end with the same route name, so the page's key, taken before the plan opens, is
  // what tells the old main screen from a new one.
  const int homeKey = root->router().stack().front().key;
  openFloor(Sections::first, 3);
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\n"; }, 3s));
  lampDelayPasses();
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\nF16C1;\nF14C1;\n"; }, 3s))
      << lamps.received().toStdString();
  QQuickItem* plan = waitFor("page:SelectFlatRoute");
  ASSERT_TRUE(waitFor("floorPlan"));
  // The search is limited to the plan's page, since the main screen is still in the stack beneath
  // it.
  tap(find(GetParam().control, plan));
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MainRoute"}; }));
  EXPECT_EQ(root->router().stack().front().key == homeKey, GetParam().sameMainPage);
  lampDelayPasses();
  test::spin(kLineCrossing);
  EXPECT_EQ(lamps.received(), "F999C0;\nF16C1;\nF14C1;\n") << "nothing after leaving";
}

// The control's name becomes the test's suffix, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Controls, FloorPlanLeaveTest,
                         ::testing::Values(LeaveCase{"planBack", true}, LeaveCase{"logo", false}),
                         [](const auto& info) { return std::string(info.param.control); });

TEST_F(FloorPlanScreenTest, TheFloorPageShowsItsTitleCountHintAndPlanAtTheirPlaces) {
  // One apartment is listed while the route says 5, so the count text below can only come from the
  // route's argument.
  answerFloor(floorAnswer({{50234, 234}}));
  openFloor(Sections::second, 7, 5);
  QQuickItem* plan = waitFor("floorPlan");
  // Status 1 is Image.Ready; the picture's size is known only from then on.
  ASSERT_TRUE(test::waitUntil([&] { return plan->property("status").toInt() == 1; }));
  EXPECT_EQ(plan->property("source").toUrl(), AssetBundle::url(QString::fromUtf8("assets/2/7\u044D.png")));
  const QRectF planRect = onCanvas(plan);
  EXPECT_DOUBLE_EQ(planRect.height(), 900);
  // The right edge is at 1760 and the bottom at 950, so a height of 900 puts the top at 50.
  EXPECT_DOUBLE_EQ(planRect.right(), 1920 - 60 - 100);
  EXPECT_DOUBLE_EQ(planRect.bottom(), 1080 - 60 - 70);

  QQuickItem* apartment = waitFor("apartment:50234");
  ASSERT_TRUE(test::waitUntil([&] { return apartment->property("status").toInt() == 1; }));
  EXPECT_EQ(apartment->property("source").toUrl(), AssetBundle::url("assets/2/7/k234.png"));
  const QRectF outline = onCanvas(apartment);
  EXPECT_DOUBLE_EQ(outline.top(), 318);
  // The right edge is at 1718; with a width of 382 the left one is at 1336.
  EXPECT_DOUBLE_EQ(outline.right(), 1920 - 60 - 142);
  EXPECT_DOUBLE_EQ(outline.width(), 382);

  EXPECT_EQ(find("floorTitle")->property("text").toString(), QString::fromUtf8("7 этаж"));
  EXPECT_EQ(find("flatCount")->property("text").toString(), QString::fromUtf8("5 квартир"));
  EXPECT_EQ(find("hint")->property("text").toString(),
            QString::fromUtf8("Для выбора нажмите на квартиру \n на плане"));
  const QRectF panel = onCanvas(find("floorPanel"));
  EXPECT_EQ(panel, QRectF(100, 300, 350, 600));
}

TEST_F(FloorPlanScreenTest, ATouchOnATransparentCornerOpensThatApartment) {
  answerFloor(floorAnswer({{50014, 14}}));
  openFloor(Sections::first, 3);
  QQuickItem* apartment = waitFor("apartment:50014");
  ASSERT_TRUE(test::waitUntil([&] { return apartment->property("status").toInt() == 1; }));
  const QImage picture(AssetBundle::path("assets/1/3/k14.png"));
  ASSERT_FALSE(picture.isNull());
  // Without this check a touch on an opaque pixel would pass too and say nothing about transparent
  // ones.
  ASSERT_EQ(qAlpha(picture.pixel(1, 1)), 0) << "the picture's corner is transparent";
  tapAt(apartment, QPointF(2, 2));
  ASSERT_TRUE(test::waitUntil([&] { return openedFlat() == "50014"; }));
  EXPECT_EQ(routeNames(), (QStringList{"MainRoute", "SelectFlatRoute", "ApartmentInfoRoute"}));
}

TEST_F(FloorPlanScreenTest, WhereTwoPicturesOverlapTheLaterInTheListTakesTheTouch) {
  // The same two apartments in both orders: the expected id is the last of each list, so neither a
  // fixed stacking nor the number can decide.
  for (const auto& [order, expected] : {std::pair{std::vector<std::pair<std::int64_t, std::int64_t>>{{50307, 307}, {50308, 308}}, "50308"},
                                        std::pair{std::vector<std::pair<std::int64_t, std::int64_t>>{{50308, 308}, {50307, 307}}, "50307"}}) {
    SCOPED_TRACE(expected);
    answerFloor(floorAnswer(order));
    openFloor(Sections::second, 16);
    QQuickItem* first = waitFor("apartment:50307");
    QQuickItem* second = waitFor("apartment:50308");
    // A picture has no width until it has loaded, and the overlap would then be empty.
    ASSERT_TRUE(test::waitUntil([&] { return first->width() > 0 && second->width() > 0; }));
    const QRectF both = onCanvas(first).intersected(onCanvas(second));
    ASSERT_FALSE(both.isEmpty()) << "307 and 308 overlap";
    tapAt(first, first->mapFromItem(find("designCanvas"), both.center()));
    ASSERT_TRUE(test::waitUntil([&] { return openedFlat() == expected; }));
    // Takes the plan and the apartment off the stack, so the second order starts from the main
    // screen again.
    root->router().replaceAll({MainRoute()});
  }
}

TEST_F(FloorPlanScreenTest, AnApartmentTheTablesDoNotPlaceIsLoggedAndTheOthersAreDrawnAndLit) {
  test::LogCapture log;
  answerFloor(floorAnswer({{50304, 304}, {50305, 305}, {50306, 306}}));
  openFloor(Sections::second, 16);
  ASSERT_TRUE(waitFor("apartment:50304"));
  ASSERT_TRUE(waitFor("apartment:50306"));
  // Looked for only after both neighbours are there, so its absence is not just a page still being
  // filled.
  EXPECT_FALSE(find("apartment:50305"));
  EXPECT_TRUE(log.messages("tovak.app").contains("No outline place for apartment 305 on floor 16 of Sections.second"));
  QQuickItem* untabled = find("apartment:50306");
  ASSERT_TRUE(test::waitUntil([&] { return untabled->property("status").toInt() == 1; }));
  EXPECT_EQ(untabled->width(), untabled->implicitWidth()) << "drawn at its picture's own width";
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\n"; }, 3s));
  lampDelayPasses();
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\nF304C1;\nF305C1;\nF306C1;\n"; }, 3s))
      << "its lamp is lit all the same";
}

TEST_F(FloorPlanScreenTest, AVisitorOpensTheFloorPlanFromTheMainScreen) {
  answerFloor(floorAnswer({{50066, 66}, {50067, 67}}));
  tap("firstSectionButton");
  tap("floorTile:7");
  lampDelayPasses();
  // The floor's lamp must be out before the plan opens; a command still waiting would be dropped
  // by the all-off.
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F1007C1;\n"; }, 3s));
  tap("chooseFlat");
  QQuickItem* plan = waitFor("floorPlan");
  ASSERT_TRUE(test::waitUntil([&] { return plan->property("status").toInt() == 1; }));
  EXPECT_EQ(plan->property("source").toUrl(), AssetBundle::url(QString::fromUtf8("assets/1/7\u044D.png")));
  QQuickItem* first = waitFor("apartment:50066");
  QQuickItem* second = waitFor("apartment:50067");
  ASSERT_TRUE(test::waitUntil([&] { return first->property("status").toInt() == 1 && second->property("status").toInt() == 1; }));
  // The left edge is the canvas width less the right-hand offsets and the picture's width: 1920 -
  // 60 - 882 - 410 = 568. The height is the item's own, so it is not tested here.
  EXPECT_EQ(onCanvas(first), QRectF(1920 - 60 - 882 - 410, 660, 410, first->height()));
  EXPECT_EQ(onCanvas(second), QRectF(1920 - 60 - 1025 - 315, 670, 315, second->height()));
  EXPECT_EQ(find("floorTitle")->property("text").toString(), QString::fromUtf8("7 этаж"));
  EXPECT_EQ(find("flatCount")->property("text").toString(), QString::fromUtf8("10 квартир")) << "floor 7's flat_count";
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F1007C1;\nF999C0;\n"; }, 3s));
  lampDelayPasses();
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F1007C1;\nF999C0;\nF66C1;\nF67C1;\n"; }, 3s))
      << lamps.received().toStdString();
}

// A floor chosen and its plan opened within half a second: the floor's lamp,
// still waiting its delay when the plan switches every lamp off, never
// comes after that all-off to stay lit among the apartments.
TEST_F(FloorPlanScreenTest, AFloorLampStillWaitingWhenThePlanSwitchesAllOffIsDropped) {
  answerFloor(floorAnswer({{50066, 66}, {50067, 67}}));
  tap("firstSectionButton");
  tap("floorTile:7");
  // No delay is let pass between the tile and this tap, which keeps the floor's lamp waiting when
  // the all-off goes out.
  tap("chooseFlat");
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\n"; }, 3s)) << lamps.received().toStdString();
  lampDelayPasses();
  // Only the ending is awaited, so a stray floor lamp earlier in the text does not stall here but
  // shows in the full comparison at the end.
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received().endsWith("F66C1;\nF67C1;\n"); }, 3s))
      << lamps.received().toStdString();
  // A second delay gives a floor lamp that was merely postponed the time to appear.
  lampDelayPasses();
  test::spin(kLineCrossing);
  EXPECT_EQ(lamps.received().toStdString(), "F999C0;\nF66C1;\nF67C1;\n");
}

}  // namespace
}  // namespace tovak
