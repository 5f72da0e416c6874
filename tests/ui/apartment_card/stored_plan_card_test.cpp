// The card's plan with drawings kept on disk (PLANS_AHEAD), each test with a
// store of its own: the drawing kept for the plan shows at once, before the
// plan's answer; a plan changed on the server replaces it and the old one
// never comes back; a plan the server has no more is shown no more; a
// server that cannot be reached leaves it on screen. Without the key nothing
// is kept or shown from a store.

#include "support/kiosk_screen.h"

#include "routers/app_router.h"
#include "routers/route_args.h"
#include "services/converter_svg_to_png/converter_svg_to_png.h"
#include "svg/plan_drawing.h"
#include "svg/plan_store.h"
#include "widgets/plan_boxes.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// A plan the server answers: a light blue room.
const std::string kPlan =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 858 673\">"
    "<style>.room{fill:#DCEBF5;}</style><rect class=\"room\" width=\"858\" height=\"673\"/></svg>";
const QColor kStoredColour(0xFF, 0x00, 0x00);
const QColor kPlanColour(0xDC, 0xEB, 0xF5);

class CardWithStoreTest : public test::KioskScreen {
 protected:
  void SetUp() override {
    test::KioskScreen::SetUp();
    nlohmann::json flat = test::sample("flat.json");
    flat["big_layout"] = address().toStdString();
    server.answer("/api/flats/7", test::CannedResponse{200, flat.dump()});
  }

  QString moreEnv() const override { return "PLANS_AHEAD=1\nPLAN_STORE=" + store.path() + "\n"; }

  QString address() const { return QString::fromStdString(server.baseUrl()) + "/plan.svg"; }
  QSize cardBox() const { return PlanBoxes::pixelBoxes(QSize(1920, 1080)).first(); }

  // A solid drawing of another document kept for the card's plan, as an earlier day drew it.
  void keepEarlierDrawing() {
    DrawnPlan plan;
    plan.picture = QImage(cardBox(), QImage::Format_ARGB32_Premultiplied);
    plan.picture.fill(kStoredColour);
    plan.intrinsicSize = QSizeF(cardBox());
    PlanStore(store.path(), 64 << 20).put(address(), PlanKey{QByteArray(32, 'x'), cardBox()}, plan);
  }

  std::optional<QByteArray> storedDigest() { return PlanStore(store.path(), 64 << 20).digestFor(address(), cardBox()); }

  // The colour at the middle of the card's plan, as the window shows it.
  QColor planColour() {
    QQuickItem* plan = find(QStringLiteral("cardPlan"));
    if (!plan) return {};
    const QPointF middle = plan->mapToScene(QPointF(plan->width() / 2, plan->height() / 2));
    return view.grabWindow().pixelColor(middle.toPoint());
  }

  void openCard() { root->router().push(ApartmentInfoRoute(ApartmentInfoRouteArgs(QStringLiteral("7")))); }
  void closeCard() {
    tap(QStringLiteral("cardBack"));
    ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MainRoute"}; }));
  }
  // Closes and opens the card again; over that many looks 30 ms apart, the
  // drawing kept at first is never on screen.
  void reopenCardNeverShowingTheKeptDrawing(int looks) {
    closeCard();
    openCard();
    ASSERT_TRUE(waitFor(QStringLiteral("cardTotalPrice")));
    for (int look = 0; look < looks; ++look) {
      EXPECT_NE(planColour(), kStoredColour) << "look " << look;
      test::spin(30ms);
    }
  }

  QTemporaryDir store;
};

TEST_F(CardWithStoreTest, TheKeptDrawingShowsAtOnceAndAChangedPlanReplacesItForGood) {
  keepEarlierDrawing();
  // The plan's answer comes late: what shows before it is the kept drawing.
  server.answerRaw("/plan.svg", [](const httplib::Request&, httplib::Response& response) {
    std::this_thread::sleep_for(1500ms);
    response.set_content(kPlan, "image/svg+xml");
  });
  openCard();
  ASSERT_TRUE(waitFor(QStringLiteral("cardTotalPrice")));
  EXPECT_TRUE(test::waitUntil([&] { return planColour() == kStoredColour; }, 1000ms)) << "the kept drawing at once";

  // The plan has changed since: the new drawing replaces it, and is kept in its place.
  EXPECT_TRUE(test::waitUntil([&] { return planColour() == kPlanColour; }, 10s)) << planColour().name().toStdString();
  const QByteArray restyled = ConverterSvgToPng::restyle(QByteArray::fromStdString(kPlan)).svg;
  EXPECT_TRUE(test::waitUntil([&] { return storedDigest() == PlanDrawing::digestOf(restyled); }));

  // Opened again, the old drawing never shows, not even for a frame.
  reopenCardNeverShowingTheKeptDrawing(30);
  EXPECT_EQ(planColour(), kPlanColour);
}

TEST_F(CardWithStoreTest, ThePlanKeptCheckedAgainUnchangedMakesNoFrame) {
  // The kept drawing of the very document the server answers, in a colour of its own.
  const QByteArray restyled = ConverterSvgToPng::restyle(QByteArray::fromStdString(kPlan)).svg;
  DrawnPlan kept;
  kept.picture = QImage(cardBox(), QImage::Format_ARGB32_Premultiplied);
  kept.picture.fill(kStoredColour);
  kept.intrinsicSize = QSizeF(cardBox());
  PlanStore(store.path(), 64 << 20).put(address(), PlanKey{PlanDrawing::digestOf(restyled), cardBox()}, kept);
  auto answered = std::make_shared<std::atomic<bool>>(false);
  server.answerRaw("/plan.svg", [answered](const httplib::Request&, httplib::Response& response) {
    std::this_thread::sleep_for(1000ms);
    response.set_content(kPlan, "image/svg+xml");
    *answered = true;
  });
  openCard();
  ASSERT_TRUE(test::waitUntil([&] { return planColour() == kStoredColour; }, 1000ms)) << "the kept drawing at once";
  int frames = 0;
  ASSERT_TRUE(test::waitUntil([&] { return answered->load(); }, 5s));
  const QMetaObject::Connection counting = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] { ++frames; });
  test::spin(500ms);
  QObject::disconnect(counting);
  EXPECT_EQ(frames, 0) << "the same document, checked again, changes nothing";
  EXPECT_EQ(planColour(), kStoredColour);
}

TEST_F(CardWithStoreTest, APlanTheServerHasNoMoreIsShownNoMoreAndForgotten) {
  keepEarlierDrawing();
  server.answer("/plan.svg", test::CannedResponse{404, "{}"});
  openCard();
  ASSERT_TRUE(waitFor(QStringLiteral("cardTotalPrice")));
  EXPECT_TRUE(test::waitUntil([&] { return !storedDigest(); }, 5s)) << "its drawings are removed";
  EXPECT_TRUE(test::waitUntil([&] { return planColour() == QColor(Qt::white); }, 5s))
      << "the panel shows what a failure shows: nothing";

  // Nor from the drawings kept in memory, at the next opening.
  reopenCardNeverShowingTheKeptDrawing(20);
}

// Opened again, the card finds the drawing it read before among the recent
// ones: shown at once without the disk (here emptied meanwhile).
TEST_F(CardWithStoreTest, ADrawingReadOnceShowsAtOnceFromMemory) {
  keepEarlierDrawing();
  server.answerRaw("/plan.svg", [](const httplib::Request&, httplib::Response& response) {
    std::this_thread::sleep_for(1500ms);
    response.status = 503;
  });
  openCard();
  ASSERT_TRUE(waitFor(QStringLiteral("cardTotalPrice")));
  ASSERT_TRUE(test::waitUntil([&] { return planColour() == kStoredColour; }, 1000ms));
  closeCard();
  ASSERT_TRUE(QDir(store.path()).removeRecursively());
  openCard();
  ASSERT_TRUE(waitFor(QStringLiteral("cardTotalPrice")));
  EXPECT_TRUE(test::waitUntil([&] { return planColour() == kStoredColour; }, 1000ms))
      << "long before the plan's answer";
}

TEST_F(CardWithStoreTest, AServerThatCannotBeReachedLeavesTheKeptDrawingOnScreen) {
  keepEarlierDrawing();
  server.answer("/plan.svg", test::CannedResponse{200, "", "image/svg+xml", true});
  openCard();
  ASSERT_TRUE(waitFor(QStringLiteral("cardTotalPrice")));
  ASSERT_TRUE(test::waitUntil([&] { return planColour() == kStoredColour; }, 2s));
  test::spin(1500ms);  // the failed request has ended by now
  EXPECT_EQ(planColour(), kStoredColour);
  EXPECT_TRUE(storedDigest());
}

// Without PLANS_AHEAD: nothing is written to the user's cache, and a store
// there, left by an earlier installation, is not shown.
class CardWithoutStoreTest : public CardWithStoreTest {
 protected:
  void SetUp() override {
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    CardWithStoreTest::SetUp();
  }
  void TearDown() override {
    CardWithStoreTest::TearDown();
    qunsetenv("XDG_CACHE_HOME");
  }
  QString moreEnv() const override { return {}; }

  QTemporaryDir cache;
};

TEST_F(CardWithoutStoreTest, NothingIsKeptAndNothingStoredIsShown) {
  // A store in the default place, as PLANS_AHEAD would have used it.
  DrawnPlan plan;
  plan.picture = QImage(cardBox(), QImage::Format_ARGB32_Premultiplied);
  plan.picture.fill(kStoredColour);
  PlanStore(cache.filePath(QStringLiteral("tovak/plans")), 64 << 20).put(address(), PlanKey{QByteArray(32, 'x'), cardBox()}, plan);
  const auto files = [&] {
    QStringList found;
    for (QDirIterator it(cache.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) found << it.next();
    return found;
  };
  const QStringList before = files();
  server.answer("/plan.svg", test::CannedResponse{200, kPlan, "image/svg+xml"});
  openCard();
  ASSERT_TRUE(waitFor(QStringLiteral("cardTotalPrice")));
  for (int frame = 0; frame < 20 && planColour() != kPlanColour; ++frame) {
    EXPECT_NE(planColour(), kStoredColour) << "frame " << frame;
    test::spin(50ms);
  }
  EXPECT_TRUE(test::waitUntil([&] { return planColour() == kPlanColour; }, 10s));
  EXPECT_EQ(files(), before) << "no file written";
}

}  // namespace
}  // namespace tovak
