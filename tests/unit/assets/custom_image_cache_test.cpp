/*
 * Runs the start-up picture cache against real image loads in a real window. SetUp writes small
 * pictures into a temporary bundle, points AssetBundle at it and shows a QML root; a test then
 * hands that root to cachingImages and inspects the child named customImageCache, whose own
 * children are the loads. Loads finish while the event loop runs, so a status read straight after
 * a call shows what was there at once, and waitUntil is needed before expecting the rest to be
 * ready.
 */
#include "services/custom_image_cache.h"

#include "services/asset_bundle.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "tovak_qml.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tovak {
namespace {

// This name is on the pre-cache list but gets no file; the next one gets a file but is not on the
// list.
const QString kLeftOut = QStringLiteral("assets/image/metro_icon.png");
const QString kNotPreCached = QStringLiteral("assets/image/elsewhere.png");

// An object without a status property gives 0, which is neither of the two values below.
int status(const QObject* image) { return image->property("status").toInt(); }
constexpr int kLoading = 2;  // Image.Loading
constexpr int kReady = 1;    // Image.Ready

// A bundle of small pictures under the pre-cached names, one of them left
// out, shown by a real Qt Quick window whose root item the cache is given.
class CustomImageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int shade = 0;
    for (const QString& name : CustomImageCache::paths() + QStringList{kNotPreCached}) {
      if (name == kLeftOut) continue;
      // Widths run from 40 to 46 in list order, so the first picture is 40 wide and tests can tell
      // sizes apart.
      QImage picture(40 + shade % 7, 30, QImage::Format_ARGB32);
      picture.fill(QColor::fromHsv(shade++ * 7 % 360, 200, 200));
      // QImage::save does not create folders, so the picture's folder has to exist first.
      QDir().mkpath(QFileInfo(bundle_.filePath(name)).path());
      ASSERT_TRUE(picture.save(bundle_.filePath(name)));
    }
    AssetBundle::initialize(bundle_.path());
    test::useTovakModule(*view_.engine());
    QFile root(bundle_.filePath("Root.qml"));
    ASSERT_TRUE(root.open(QIODevice::WriteOnly));
    root.write("import QtQuick\nItem { width: 400; height: 300 }\n");
    root.close();
    view_.setSource(QUrl::fromLocalFile(root.fileName()));
    // root() dereferences the root object, which is null if the QML did not load; a fatal failure
    // here keeps the test body from running.
    ASSERT_EQ(view_.status(), QQuickView::Ready);
    view_.show();
  }

  QQuickItem& root() { return *view_.rootObject(); }
  // The list is empty until cachingImages has given the root its holder item.
  QList<QQuickItem*> loads() {
    auto* holder = root().findChild<QQuickItem*>(QStringLiteral("customImageCache"), Qt::FindDirectChildrenOnly);
    return holder ? holder->childItems() : QList<QQuickItem*>();
  }
  bool allReady() {
    const QList<QQuickItem*> items = loads();
    // all_of is true for an empty list, so without the first check a missing holder would pass as
    // ready.
    return !items.isEmpty() && std::all_of(items.begin(), items.end(), [](QQuickItem* item) { return status(item) == kReady; });
  }
  // An image a screen would show later, created now from QML.
  std::unique_ptr<QObject> showLater(const QByteArray& qml) {
    QQmlComponent component(view_.engine());
    // The imports are put in front, so the QML passed in starts directly with the item.
    component.setData("import QtQuick\nimport Tovak\n" + qml, QUrl());
    std::unique_ptr<QObject> image(component.create());
    EXPECT_TRUE(image) << component.errorString().toStdString();
    return image;
  }

  QTemporaryDir bundle_;
  QQuickView view_;
};

TEST_F(CustomImageCacheTest, StartsEveryLoadInListOrderWithoutWaitingAndSkipsAMissingPicture) {
  test::LogCapture log;
  CustomImageCache::cachingImages(root());

  // The expected list leaves out the picture without a file: it must get no load at all, not a
  // failed one.
  QList<QUrl> expected;
  for (const QString& name : CustomImageCache::paths())
    if (name != kLeftOut) expected << AssetBundle::url(name);
  QList<QUrl> started;
  for (QQuickItem* load : loads()) {
    started << load->property("source").toUrl();
    // This has to be read before the event loop runs again, as the loads may be ready after that.
    EXPECT_EQ(status(load), kLoading) << "every load is under way when the call returns";
    EXPECT_FALSE(load->isVisible());
  }
  EXPECT_EQ(started, expected);
  EXPECT_EQ(log.messages(), QStringList{QStringLiteral("[--- Unable to load asset: assets/image/metro_icon.png ---]")});

  ASSERT_TRUE(test::waitUntil([&] { return allReady(); }));
  // The first picture on the list was written with shade 0, hence 40 wide.
  EXPECT_EQ(loads().first()->property("implicitWidth").toInt(), 40);
  // Finishing the loads must add nothing to the one message about the missing picture.
  EXPECT_EQ(log.messages().size(), 1);
}

// A picture pre-cached at start is there at once when a screen shows it,
// even through an asynchronous Image; one that was not must still load.
TEST_F(CustomImageCacheTest, APictureShownLaterIsDrawnFromTheCache) {
  CustomImageCache::cachingImages(root());
  ASSERT_TRUE(test::waitUntil([&] { return allReady(); }));

  const auto cached = showLater("AssetImage { name: \"assets/gen_plans/gp_17.png\"; asynchronous: true; width: 80 }");
  // No event loop runs between creation and this check, so an asynchronous image can be ready here
  // only if its pixels were already in memory.
  EXPECT_EQ(status(cached.get()), kReady);
  const QSize size = QImage(bundle_.filePath("assets/gen_plans/gp_17.png")).size();
  // gp_17.png is the third picture written, so it is 42 x 30, and at width 80 the height comes to
  // about 57.1.
  EXPECT_DOUBLE_EQ(cached->property("height").toDouble(), 80.0 * size.height() / size.width()) << "the height follows the picture";

  const auto uncached = showLater("AssetImage { name: \"" + kNotPreCached.toUtf8() + "\"; asynchronous: true }");
  // The file exists, so the image is loading, not in error.
  EXPECT_EQ(status(uncached.get()), kLoading);
  const auto otherCopy = showLater("AssetImage { name: \"assets/gen_plans/gp_17.png\"; asynchronous: true; fillMode: Image.PreserveAspectFit }");
  EXPECT_EQ(status(otherCopy.get()), kLoading) << "a fit or crop fill mode loads a copy of its own";
}

TEST_F(CustomImageCacheTest, CallingAgainReplacesTheLoadsAndKeepsThePicturesCached) {
  CustomImageCache::cachingImages(root());
  ASSERT_TRUE(test::waitUntil([&] { return allReady(); }));
  CustomImageCache::cachingImages(root());
  // Lets the event loop run briefly, so that any deferred removal of the first holder is done
  // before holders are counted.
  test::spin(std::chrono::milliseconds(20));

  const QList<QQuickItem*> holders =
      root().findChildren<QQuickItem*>(QStringLiteral("customImageCache"), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(holders.size(), 1);
  for (QQuickItem* load : loads()) EXPECT_EQ(status(load), kReady);
}

}  // namespace
}  // namespace tovak
