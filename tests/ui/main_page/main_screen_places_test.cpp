// The main screen's layers at their places on the design canvas, the tiles
// in the order the server answers, the lamp of every kind of floor, and
// what a visitor sees when the floors answer is short or fails.

#include "support/kiosk_screen.h"

#include <QColor>
#include <QQuickItemGrabResult>

#include <algorithm>

namespace tovak {
namespace {

using namespace std::chrono_literals;

class MainScreenPlacesTest : public test::KioskScreen {
 protected:
  // The item's rectangle in the design canvas's own coordinates.
  QRectF onCanvas(QQuickItem* item) {
    QQuickItem* canvas = find("designCanvas");
    return QRectF(item->mapToItem(canvas, QPointF(0, 0)), QSizeF(item->width(), item->height()));
  }

  // Answers the floors of both sections in `numbers`' order, with `status`.
  void answerFloors(std::vector<int> numbers, int status = 200) {
    server.answer("/api/floors", [numbers, status](const httplib::Request& request) {
      const std::int64_t section = std::stoll(request.get_param_value("section"));
      nlohmann::json floors = nlohmann::json::array();
      for (int number : numbers) floors.push_back(test::floorJson(section, number));
      return test::CannedResponse{status, status == 200 ? floors.dump() : "{}"};
    });
  }

  // Whether the overlay draws its picture.
  bool drawn(const char* overlay, int picture) {
    QQuickItem* item = find("floorPicture:" + QString::number(picture), find(overlay));
    return item && item->isVisible() && find(overlay)->isVisible();
  }

  // The card's tiles by their floor numbers, in reading order (row by row).
  QList<int> tileNumbers() {
    QList<std::pair<QPointF, int>> tiles;
    for (int number = 1; number <= 16; ++number)
      if (QQuickItem* tile = find("floorTile:" + QString::number(number)))
        tiles.push_back({onCanvas(tile).topLeft(), number});
    std::sort(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) {
      return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    QList<int> numbers;
    for (const auto& tile : tiles) numbers << tile.second;
    return numbers;
  }

  // The colours of the item's opaque pixels, drawn on its own.
  QSet<QRgb> opaqueColours(QQuickItem* item) {
    QSharedPointer<QQuickItemGrabResult> grab = item->grabToImage();
    bool ready = false;
    QObject::connect(grab.data(), &QQuickItemGrabResult::ready, [&ready] { ready = true; });
    EXPECT_TRUE(test::waitUntil([&] { return ready; }));
    QSet<QRgb> colours;
    const QImage image = grab->image().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) == 255) colours.insert(image.pixel(x, y));
    return colours;
  }
};

struct Place {
  const char* item;
  const char* button;  // the section button that shows the item, or none
  double x;
  double y;
  double width;
  double height;  // 0: not checked (it follows a picture or a text)
};

// The layers of the main screen and the parts of a section card, as the
// screen's design places them on the 1920 x 1080 canvas.
constexpr double kCardWidth = 500.0 * 2 / 3;
const Place kPlaces[] = {
    {"firstSectionShading", nullptr, 1920 - 475 - 386.5, 295, 386.5, 0},
    {"secondSectionShading", nullptr, 510, 312, 553, 0},
    {"secondSectionButton", nullptr, 700, 250, 0, 0},
    {"floors2", "secondSectionButton", 525, 313, 540, 1000},
    {"floors1", "firstSectionButton", 1920 - 485 - 450, 313, 450, 1000},
    {"cardLeft", "secondSectionButton", 150, 350, kCardWidth, 500},
    {"cardRight", "firstSectionButton", 1920 - 130 - kCardWidth, 350, kCardWidth, 500},
    // The upper panel takes one part of five; tiles sit 20 in, 4 apart from each cell's edge.
    {"cardTop", "firstSectionButton", 1920 - 130 - kCardWidth, 350, kCardWidth, 100},
    {"floorTile:2", "firstSectionButton", 1920 - 130 - kCardWidth + 24, 350 + 100 + 24, (kCardWidth - 40) / 4 - 8,
     (kCardWidth - 40) / 4 - 8},
};

TEST_F(MainScreenPlacesTest, EveryLayerSitsAtItsPlaceOnTheCanvas) {
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.item);
    if (place.button) tap(place.button);
    QQuickItem* item = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (item = find(place.item)) && item->width() > 0; }));
    const QRectF rect = onCanvas(item);
    EXPECT_NEAR(rect.y(), place.y, 0.01);
    if (place.width > 0) {
      EXPECT_NEAR(rect.x(), place.x, 0.01);
      EXPECT_NEAR(rect.width(), place.width, 0.01);
    } else {
      EXPECT_NEAR(rect.x(), place.x, 0.01);
    }
    if (place.height > 0) EXPECT_NEAR(rect.height(), place.height, 0.01);
  }
  // "СЕКЦИЯ 1" is measured from the right: its right edge is 700 from the canvas's.
  tap("secondSectionButton");
  QQuickItem* first = waitFor("firstSectionButton");
  EXPECT_NEAR(onCanvas(first).right(), 1920 - 700, 0.01);
  EXPECT_NEAR(onCanvas(first).y(), 250, 0.01);
}

TEST_F(MainScreenPlacesTest, TilesFollowTheServersOrderNotTheFloorNumbers) {
  answerFloors({1, 16, 3, 7, 2, 9, 4});
  tap("firstSectionButton");
  ASSERT_TRUE(waitFor("floorTile:16"));
  EXPECT_EQ(tileNumbers(), (QList<int>{16, 3, 7, 2, 9, 4}));
}

struct FloorLamp {
  const char* button;
  int floor;
  const char* overlay;
  int picture;
  const char* lamp;
};

class FloorLampTest : public MainScreenPlacesTest, public ::testing::WithParamInterface<FloorLamp> {};

TEST_P(FloorLampTest, ATileMarksItsPictureAndEveryTouchSendsItsLamp) {
  const FloorLamp& row = GetParam();
  tap(row.button);
  const QString tile = "floorTile:" + QString::number(row.floor);
  tap(tile);
  ASSERT_TRUE(test::waitUntil([&] { return drawn(row.overlay, row.picture); }));
  for (int other = 1; other <= 15; ++other)
    if (other != row.picture) EXPECT_FALSE(drawn(row.overlay, other)) << other;
  const std::string once = std::string(row.lamp) + ";\n";
  lampDelayPasses();
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received().toStdString() == once; }, 3s));

  tap(tile);
  lampDelayPasses();
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received().toStdString() == once + once; }, 3s))
      << "the same tile again sends its lamp again";
  EXPECT_TRUE(drawn(row.overlay, row.picture));
}

INSTANTIATE_TEST_SUITE_P(Floors, FloorLampTest,
                         ::testing::Values(FloorLamp{"firstSectionButton", 2, "floors1", 1, "F1002C1"},
                                           FloorLamp{"firstSectionButton", 7, "floors1", 6, "F1007C1"},
                                           FloorLamp{"firstSectionButton", 16, "floors1", 15, "F1016C1"},
                                           FloorLamp{"secondSectionButton", 2, "floors2", 1, "F2002C1"},
                                           FloorLamp{"secondSectionButton", 7, "floors2", 6, "F2007C1"},
                                           FloorLamp{"secondSectionButton", 16, "floors2", 15, "F2016C1"}),
                         [](const auto& info) {
                           return std::string(info.param.overlay) + "_floor" + std::to_string(info.param.floor);
                         });

TEST_F(MainScreenPlacesTest, AFailedFloorsAnswerIsAskedAgainByTheOverlayWhileTheCardKeepsItsSpinner) {
  // The screen of this fixture asked already; a fresh one meets a failing server.
  answerFloors({1, 2, 3}, 500);
  root->router().replace(MainRoute());
  ASSERT_TRUE(test::waitUntil([&] { return floorRequests().size() >= 4; }));
  tap("firstSectionButton");
  ASSERT_TRUE(waitFor("floorsSpinner"));

  answerFloors({1, 2, 3});
  const std::size_t before = floorRequests().size();
  tap("secondSectionButton");  // a rebuild: the overlays ask again for what they lack
  ASSERT_TRUE(test::waitUntil([&] { return floorRequests().size() > before; }));
  ASSERT_TRUE(test::waitUntil([&] { return find("floors2")->width() > 0; })) << "the second overlay got its floors";
  tap("firstSectionButton");
  ASSERT_TRUE(waitFor("floorTile:2")) << "a new card asks afresh";
}

TEST_F(MainScreenPlacesTest, FloorOneAloneGivesAnEmptyGridAndTheButtonDoesNothing) {
  answerFloors({1});
  tap("firstSectionButton");
  QQuickItem* grid = waitFor("floorTiles");
  ASSERT_TRUE(test::waitUntil([&] { return !shown("floorsSpinner"); }));
  EXPECT_EQ(grid->property("count").toInt(), 0);
  tap("chooseFlat");
  test::spin(100ms);
  EXPECT_EQ(routeNames(), QStringList{"MainRoute"});
}

TEST_F(MainScreenPlacesTest, WithoutFloorTwoPictureOneIsNeverDrawn) {
  answerFloors({1, 3, 4, 5});
  root->router().replace(MainRoute());
  tap("firstSectionButton");
  ASSERT_TRUE(waitFor("floorTile:3"));
  for (const char* floor : {"floorTile:3", "floorTile:4", "floorTile:5"}) {
    tap(floor);
    test::spin(50ms);
    EXPECT_FALSE(drawn("floors1", 1)) << floor;
  }
  EXPECT_TRUE(drawn("floors1", 4));
}

// The logo is drawn in one colour: the page colour on the main screen's
// title bar, white elsewhere (the menu).
TEST_F(MainScreenPlacesTest, TheLogoIsDrawnInItsOneColour) {
  QQuickItem* logo = waitFor("logo");
  ASSERT_TRUE(test::waitUntil([&] { return logo->property("status").toInt() == 1; }));
  EXPECT_EQ(opaqueColours(logo), QSet<QRgb>{QColor(0x0D, 0x15, 0x3A).rgb()});

  tap("menuButton");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames().size() == 2; }));
  QQuickItem* white = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    white = test::findItem(find("page:MenuRoute"), "logo");
    return white && white->property("status").toInt() == 1;
  }));
  EXPECT_EQ(opaqueColours(white), QSet<QRgb>{qRgb(255, 255, 255)});
}

}  // namespace
}  // namespace tovak
