// The gallery (GALLERY=1) in the kiosk's window: the menu's fourth entry,
// the covers, each series in the carousel stepped by swipes and arrows, its
// close, the logo, the attract loop, the visit log's rows, and every
// picture there in the first frame it shows.

#include "support/kiosk_screen.h"
#include "support/log_capture.h"
#include "support/screen_support.h"

#include "services/gallery/gallery.h"
#include "services/idle_video.h"
#include "services/visit_log/visit_table.h"
#include "sqlite/sqlite_database.h"

#include <QQuickWindow>
#include <QTemporaryDir>

namespace tovak {
namespace {

using namespace std::chrono_literals;

class GalleryScreenTest : public test::KioskScreen {
 protected:
  QString moreEnv() const override {
    return QStringLiteral("GALLERY=1\nVISIT_LOG=%1\n").arg(dir.filePath(QStringLiteral("visits.sqlite")));
  }

  // Waits for a visible item of that name on the top page.
  QQuickItem* onTop(const QString& name) {
    QQuickItem* item = nullptr;
    test::waitUntil([&] {
      const QStringList routes = routeNames();
      QQuickItem* page = routes.isEmpty() ? nullptr : find(QStringLiteral("page:") + routes.last());
      item = page ? find(name, page) : nullptr;
      return item && item->isVisible();
    });
    return item;
  }

  // From the main screen through the menu's entry to the covers.
  void openGallery() {
    tap("menuButton");
    tap(onTop(QStringLiteral("menuEntry:GalleryRoute")));
    ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"GalleryRoute"}; }));
  }

  // The series of the cover at `index`, in the carousel.
  void openSeries(int index) {
    tap(onTop(QStringLiteral("galleryCover:%1").arg(index)));
    ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList({"GalleryRoute", "CarouselRoute"}); }));
  }

  QQuickItem* pictures() { return onTop(QStringLiteral("carouselPictures")); }
  int current() { return pictures()->property("currentIndex").toInt(); }
  QString counter() { return onTop(QStringLiteral("carouselCounter"))->property("text").toString(); }
  // The picture the carousel has settled on: its current one, filling the view.
  QString settledPicture() {
    QQuickItem* list = pictures();
    QQuickItem* item = nullptr;
    test::waitUntil([&] {
      QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, current()));
      return item && !list->property("moving").toBool() && item->x() == list->property("contentX").toReal();
    });
    return item ? item->property("name").toString() : QString();
  }

  // A finger across the carousel, right to left (`towardsNext`) or back.
  void swipe(bool towardsNext) {
    const QPoint from(towardsNext ? 1500 : 420, 540);
    const QPoint to(towardsNext ? 420 : 1500, 540);
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 8; ++step) {
      QTest::mouseMove(&view, from + (to - from) * step / 8, 8);
    }
    QTest::mouseRelease(&view, Qt::LeftButton, {}, to, 8);
  }

  std::vector<VisitRow> galleryRows() const {
    std::vector<VisitRow> rows;
    try {
      SqliteDatabase db(dir.filePath(QStringLiteral("visits.sqlite")), SqliteDatabase::Mode::ReadOnly);
      for (VisitRow& row : visit_table::read(db))
        if (row.kind == VisitKind::galleryPage) rows.push_back(std::move(row));
    } catch (const std::exception&) {
    }
    return rows;
  }

  QTemporaryDir dir;
};

// The texts shown below `item`, in the tree's order.
QStringList texts(QQuickItem* item) {
  QStringList shown;
  for (QQuickItem* each : test::allItems(item))
    if (each->inherits("QQuickText") && each->isVisible()) shown << each->property("text").toString();
  return shown;
}

QStringList menuEntries(QQuickItem* menu) {
  QStringList routes;
  for (QQuickItem* item : test::allItems(menu))
    if (item->objectName().startsWith(QLatin1String("menuEntry:")) && item->isVisible())
      routes << item->objectName().mid(10);
  return routes;
}

TEST_F(GalleryScreenTest, TheMenuHasAFourthEntryThatLeadsToTheCovers) {
  tap("menuButton");
  QQuickItem* menu = waitFor("page:MenuRoute");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menuEntries(menu),
            (QStringList{"MainRoute", "ApartmentSelectionRoute", "AboutProjectRoute", "GalleryRoute"}));
  EXPECT_EQ(texts(find("menuEntry:GalleryRoute", menu)), QStringList{"Галерея"});
  // Equal space around the entries: the gaps between them are alike.
  QList<qreal> tops;
  for (const QString& route : menuEntries(menu)) tops << find("menuEntry:" + route, menu)->mapToScene({0, 0}).y();
  EXPECT_DOUBLE_EQ(tops[1] - tops[0], tops[3] - tops[2]);

  tap(find("menuEntry:GalleryRoute", menu));
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"GalleryRoute"}; }));
  EXPECT_EQ(texts(onTop("galleryCover:0")) + texts(onTop("galleryCover:1")),
            (QStringList{"Архитектура", "Благоустройство"}));
}

TEST_F(GalleryScreenTest, TheGallerysEntryResetsTheColourLightThenSwitchesAllOff) {
  test::LogCapture log;
  openGallery();
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\n"; }, 3s)) << lamps.received().toStdString();
  const QStringList lines = log.messages();
  const auto reset = lines.indexOf("-1");
  ASSERT_GE(reset, 0) << lines.join(" | ").toStdString();
  EXPECT_LT(reset, lines.indexOf("Command F999C0;\n")) << "the colour reset comes first";
}

// Each cover opens its own series at its first picture, in the series' order.
TEST_F(GalleryScreenTest, EachCoverOpensItsSeriesInOrderWithItsCounter) {
  openGallery();
  for (std::size_t cover = 0; cover < gallerySeries().size(); ++cover) {
    const GallerySeries& series = gallerySeries()[cover];
    SCOPED_TRACE(series.key.toStdString());
    openSeries(static_cast<int>(cover));
    EXPECT_EQ(onTop("carouselTitle")->property("text").toString(), series.title);
    for (int picture = 0; picture < series.pictures.size(); ++picture) {
      EXPECT_EQ(settledPicture(), series.pictures[picture]);
      EXPECT_EQ(counter(), QStringLiteral("%1 / %2").arg(picture + 1).arg(series.pictures.size()));
      if (picture + 1 < series.pictures.size()) tap(onTop("carouselNext"));
    }
    tap(onTop("carouselClose"));
    ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"GalleryRoute"}; })) << "close: the covers";
  }
}

// Swipes and arrows move one picture at a time, and stop at both ends.
TEST_F(GalleryScreenTest, SwipesAndArrowsStepOnePictureAndStopAtTheEnds) {
  openGallery();
  openSeries(1);
  const int last = gallerySeries()[1].pictures.size() - 1;
  EXPECT_FALSE(onTop("carouselNext") == nullptr);
  EXPECT_FALSE(find("carouselPrevious")->isVisible()) << "no way back from the first";
  swipe(false);
  EXPECT_EQ(current(), 0) << "a swipe back from the first stays";
  swipe(true);
  settledPicture();
  EXPECT_EQ(current(), 1);
  swipe(true);
  settledPicture();
  EXPECT_EQ(current(), 2);
  swipe(false);
  settledPicture();
  EXPECT_EQ(current(), 1);
  tap(onTop("carouselPrevious"));
  settledPicture();
  EXPECT_EQ(current(), 0);
  for (int picture = 0; picture < last; ++picture) {
    tap(onTop("carouselNext"));
    settledPicture();
  }
  EXPECT_EQ(current(), last);
  EXPECT_EQ(counter(), QStringLiteral("%1 / %1").arg(last + 1));
  EXPECT_FALSE(find("carouselNext")->isVisible()) << "no way on from the last";
  swipe(true);
  settledPicture();
  EXPECT_EQ(current(), last) << "a swipe on from the last stays";
}

TEST_F(GalleryScreenTest, TheLogoLeadsToTheMainScreenAndTheMenuButtonToTheMenu) {
  openGallery();
  tap(onTop("galleryMenuButton"));
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList({"GalleryRoute", "MenuRoute"}); }));
  tap("menuClose");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"GalleryRoute"}; }));
  tap(find("logo", find("page:GalleryRoute")));
  EXPECT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MainRoute"}; }));
}

// At full screen and at 1280 x 720: the menu's entries, the covers and each
// series' picture with its controls lie inside the window, none over another.
TEST_F(GalleryScreenTest, EveryControlLiesInsideTheWindowAtEitherSize) {
  for (const QSize size : {QSize(1920, 1080), QSize(1280, 720)}) {
    const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
    SCOPED_TRACE(suffix.toStdString());
    view.resize(size);
    ASSERT_TRUE(test::waitUntil([&] { return view.rootObject()->size() == QSizeF(size); }));
    const QRectF window(QPointF(0, 0), QSizeF(size));
    const auto inside = [&](QQuickItem* item) {
      return item && window.contains(item->mapRectToScene(item->boundingRect()));
    };
    tap("menuButton");
    QQuickItem* menu = waitFor("page:MenuRoute");
    ASSERT_NE(menu, nullptr);
    for (const QString& route : menuEntries(menu)) EXPECT_TRUE(inside(find("menuEntry:" + route, menu))) << route.toStdString();
    test::spin(300ms);
    test::saveShot(view, "gallery_menu" + suffix);
    tap(onTop("menuEntry:GalleryRoute"));
    ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"GalleryRoute"}; }));
    QQuickItem* first = onTop("galleryCover:0");
    QQuickItem* second = onTop("galleryCover:1");
    EXPECT_TRUE(inside(first) && inside(second));
    EXPECT_FALSE(first->mapRectToScene(first->boundingRect()).intersects(second->mapRectToScene(second->boundingRect())));
    test::spin(300ms);
    test::saveShot(view, "gallery_covers" + suffix);
    for (std::size_t cover = 0; cover < gallerySeries().size(); ++cover) {
      openSeries(static_cast<int>(cover));
      tap(onTop("carouselNext"));
      settledPicture();
      for (const char* control : {"carouselNext", "carouselPrevious", "carouselCounter", "carouselClose"})
        EXPECT_TRUE(inside(onTop(control))) << control;
      // The pages are laid out on the design's canvas, scaled to the window.
      EXPECT_DOUBLE_EQ(pictures()->mapRectToScene(pictures()->boundingRect()).width(), size.width()) << "full width";
      test::saveShot(view, "gallery_" + gallerySeries()[cover].key + suffix);
      tap(onTop("carouselClose"));
      ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"GalleryRoute"}; }));
    }
    tap(find("logo", find("page:GalleryRoute")));
    ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MainRoute"}; }));
  }
}

// The pages a visitor saw of the gallery: the covers, then each picture once
// as it shows.
TEST_F(GalleryScreenTest, TheVisitLogRecordsTheCoversAndEachPictureShown) {
  openGallery();
  openSeries(0);
  tap(onTop("carouselNext"));
  settledPicture();
  swipe(true);
  settledPicture();
  swipe(false);
  settledPicture();
  QStringList details;
  ASSERT_TRUE(test::waitUntil([&] { return galleryRows().size() == 5; }, 5s)) << galleryRows().size();
  for (const VisitRow& row : galleryRows()) details << row.detail;
  EXPECT_EQ(details, (QStringList{"", "architecture/1", "architecture/2", "architecture/3", "architecture/2"}));
}

// Every picture of the carousel is decoded when it first shows: the
// pre-cache's picture, never a placeholder, whatever the pace of the swipes.
TEST_F(GalleryScreenTest, EachPictureIsReadyInTheFirstFrameItShows) {
  openGallery();
  openSeries(0);
  QStringList notReady;
  QQuickItem* list = pictures();
  const auto check = [&] {
    for (QQuickItem* item : test::allItems(list)) {
      if (item->objectName() != QLatin1String("carouselPicture") || !item->isVisible()) continue;
      const QRectF shown = item->mapRectToItem(list, item->boundingRect()).intersected(list->boundingRect());
      if (shown.isEmpty()) continue;
      if (item->property("status").toInt() != 1 /* Image.Ready */) notReady << item->property("name").toString();
    }
  };
  QObject::connect(&view, &QQuickWindow::afterAnimating, list, check, Qt::DirectConnection);
  // Swipes one after another, never waiting for a picture to settle, to the
  // last picture; then the arrow back, as fast, to the first.
  const int last = gallerySeries()[0].pictures.size() - 1;
  for (int swipes = 0; current() < last && swipes < 3 * last; ++swipes) swipe(true);
  ASSERT_TRUE(test::waitUntil([&] { return current() == last && !list->property("moving").toBool(); }));
  for (int taps = 0; current() > 0 && taps < 3 * last; ++taps) tap(find("carouselPrevious"));
  ASSERT_TRUE(test::waitUntil([&] { return current() == 0 && !list->property("moving").toBool(); }));
  EXPECT_TRUE(notReady.isEmpty()) << notReady.join(", ").toStdString();
}

// Nobody touches the screen on the gallery: the attract loop takes over as
// from every page.
class GalleryIdleTest : public GalleryScreenTest {
 protected:
  bool lampsOnRealTime() const override { return true; }
};

TEST_F(GalleryIdleTest, TheAttractLoopStartsFromTheGallery) {
  openGallery();
  openSeries(0);
  IdleVideoTimer idle(root->router(), root->scope(), 1s);
  EXPECT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"VideoPlayerRoute"}; }, 3s))
      << routeNames().join(", ").toStdString();
}

// Without the key: the menu's three entries, and no gallery anywhere.
class NoGalleryTest : public test::KioskScreen {};

TEST_F(NoGalleryTest, TheMenuHasItsThreeEntries) {
  tap("menuButton");
  QQuickItem* menu = waitFor("page:MenuRoute");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menuEntries(menu), (QStringList{"MainRoute", "ApartmentSelectionRoute", "AboutProjectRoute"}));
  EXPECT_FALSE(root->scope().provides<Gallery>());
}

}  // namespace
}  // namespace tovak
