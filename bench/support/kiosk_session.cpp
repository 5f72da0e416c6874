/*
 * Brings the kiosk up in the calling process and plays a visitor on it: items are looked up by
 * object name among the visible ones and touched with synthetic mouse events at their place in the
 * window. A touch is timed before its press goes in, and the router's model signals time the page
 * changes, so a caller can measure from one to the other. The waits poll this same state until a
 * timeout, and the picture figures are read from the item tree on demand.
 */
#include "kiosk_session.h"

#include "env/env.h"
#include "native/native.h"
#include "qml_module.h"
#include "services/asset_bundle.h"
#include "services/bundle_fonts.h"
#include "services/video_backend.h"
#include "tovak_app.h"

#include "support/event_loop.h"

#include <QQuickItem>
#include <QSet>

#include <functional>
#include <QTest>

#include <algorithm>
#include <stdexcept>

namespace tovak::bench {
namespace {

// Depth first, in childItems() order; `from` itself is not tested. A hidden child is skipped with
// everything below it, so an item on a hidden page is not found although it exists.
QQuickItem* findVisible(QQuickItem* from, const QString& name) {
  if (!from) return nullptr;
  for (QQuickItem* child : from->childItems()) {
    if (!child->isVisible()) continue;
    if (child->objectName() == name) return child;
    if (QQuickItem* found = findVisible(child, name)) return found;
  }
  return nullptr;
}

QList<QQuickItem*> preCacheLoads(QQuickItem* root) {
  auto* holder = root ? root->findChild<QQuickItem*>(QStringLiteral("customImageCache"), Qt::FindDirectChildrenOnly)
                      : nullptr;
  return holder ? holder->childItems() : QList<QQuickItem*>();
}

}  // namespace

KioskSession::KioskSession(const QString& baseUrl, const QString& namePort, int idleVideoSeconds,
                           const QString& moreEnv) {
  // As the entry point does, with the configuration given here.
  native::keepLargeBlocksApart();
  AssetBundle::initialize(QStringLiteral(TOVAK_BUNDLE_DIR));
  registerBundleFonts();
  installAppQmlModule(*view_.engine());
  initializeVideoBackend();
  // Has to come before TovakApp is created and run. `moreEnv` is appended after the substitutions,
  // so percent signs in it stay as they are, and the newline after the third setting puts it on a
  // line of its own.
  Env::instance().loadFromText(QStringLiteral("BASE_URL=%1\nNAME_PORT=%2\nIDLE_VIDEO_SECONDS=%3\n")
                                   .arg(baseUrl, namePort)
                                   .arg(idleVideoSeconds) +
                                   moreEnv,
                               QStringLiteral("bench"));
  view_.setResizeMode(QQuickView::SizeRootObjectToView);
  view_.resize(1920, 1080);
  root_ = new TovakApp(&view_);
  root_->run(view_);
  // Connected after run(), so pages set while it runs leave no stamp. `view_` is the context
  // object: the connections end with it.
  const auto stamp = [this] { lastRouteChange_ = Clock::now(); };
  Router& router = root_->router();
  for (auto signal : {&Router::rowsInserted, &Router::rowsRemoved})
    QObject::connect(&router, signal, &view_, stamp);
  QObject::connect(&router, &Router::modelReset, &view_, stamp);
  QObject::connect(&router, &Router::dataChanged, &view_, stamp);
  view_.show();
  if (!view_.rootObject() || !QTest::qWaitForWindowExposed(&view_))
    throw std::runtime_error("the kiosk's window did not come up");
}

KioskSession::~KioskSession() = default;

QQuickItem* KioskSession::find(const QString& name, QQuickItem* from) const {
  return findVisible(from ? from : view_.contentItem(), name);
}

QQuickItem* KioskSession::waitFor(const QString& name, std::chrono::milliseconds timeout) const {
  QQuickItem* item = nullptr;
  // `item` is written at each look, so it is null if the last look before the timeout found
  // nothing.
  test::waitUntil([&] { return (item = find(name)) != nullptr; }, timeout);
  return item;
}

bool KioskSession::tap(QQuickItem* item) {
  if (!item) return false;
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  // Taken first: whatever the touch asks for is asked for after this.
  lastTouch_ = Clock::now();
  QTest::mouseClick(&view_, Qt::LeftButton, {}, centre.toPoint());
  ++touches_;
  // Read once the click has been delivered: pages pushed while it is handled count, later ones
  // show at the next tap.
  deepestStack_ = std::max(deepestStack_, root_->router().depth());
  return true;
}

bool KioskSession::swipe(QQuickItem* item, bool towardsNext) {
  if (!item) return false;
  const QPointF left = item->mapToScene(QPointF(item->width() * 0.2, item->height() / 2));
  const QPointF right = item->mapToScene(QPointF(item->width() * 0.8, item->height() / 2));
  const QPoint from = (towardsNext ? right : left).toPoint();
  const QPoint to = (towardsNext ? left : right).toPoint();
  lastTouch_ = Clock::now();
  QTest::mousePress(&view_, Qt::LeftButton, {}, from);
  // Eight equal moves, 8 ms apart, the last exactly on `to`. For an item 1000 wide at the scene's
  // left edge, a swipe to the next goes from x 800 to 200 in steps of 75.
  for (int step = 1; step <= 8; ++step) QTest::mouseMove(&view_, from + (to - from) * step / 8, 8);
  QTest::mouseRelease(&view_, Qt::LeftButton, {}, to, 8);
  ++touches_;
  return true;
}

QStringList KioskSession::routeNames() const {
  QStringList names;
  for (const Router::Page& page : root_->router().stack()) names << page.route.name;
  return names;
}

bool KioskSession::waitForRoutes(const QStringList& names, std::chrono::milliseconds timeout) const {
  return test::waitUntil([&] { return routeNames() == names; }, timeout);
}

bool KioskSession::waitForTop(const QString& name, std::chrono::milliseconds timeout) const {
  // On an empty stack the index is -1, for which value() gives an empty name instead of reading
  // out of range.
  return test::waitUntil([&] { return routeNames().value(routeNames().size() - 1) == name; }, timeout);
}

QMap<QString, double> KioskSession::pictureMegabytesByPage() const {
  QMap<QString, double> megabytes;
  QSet<QString> counted;
  // Entering the pre-cache's sources first makes the walk pass over them wherever a page shows
  // them too.
  for (QQuickItem* load : preCacheLoads(view_.rootObject())) counted.insert(load->property("source").toUrl().toString());
  std::function<void(QQuickItem*, const QString&)> walk = [&](QQuickItem* item, const QString& page) {
    // A picture belongs to the nearest page item above it; one source shown on two pages goes to
    // the page walked first. Hidden items are walked as well, since their pictures still take
    // memory.
    const QString here = item->objectName().startsWith(QLatin1String("page:")) ? item->objectName() : page;
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 1) {  // Image.Ready
      const QString source = item->property("source").toUrl().toString();
      if (!counted.contains(source)) {
        counted.insert(source);
        // The implicit size is the picture's own, not the size it is drawn at: 1920 by 1080 at 4
        // bytes a pixel makes about 8.3 MB.
        megabytes[here] += item->implicitWidth() * item->implicitHeight() * 4 / 1e6;
      }
    }
    for (QQuickItem* child : item->childItems()) walk(child, here);
  };
  walk(view_.contentItem(), QStringLiteral("other"));
  return megabytes;
}

bool KioskSession::preCacheReady() const {
  const QList<QQuickItem*> loads = preCacheLoads(view_.rootObject());
  // No loads at all means not ready, so a wait cannot end before the cache has been filled. A
  // picture that failed to load also keeps the answer at false.
  if (loads.isEmpty()) return false;
  for (QQuickItem* load : loads)
    if (load->property("status").toInt() != 1) return false;  // Image.Ready
  return true;
}

// The status is not looked at here, so the sum is complete only once preCacheReady() holds.
double KioskSession::preCacheDecodedMegabytes() const {
  double bytes = 0;
  for (QQuickItem* load : preCacheLoads(view_.rootObject()))
    bytes += load->implicitWidth() * load->implicitHeight() * 4;  // 32-bit pixels
  return bytes / 1e6;
}

}  // namespace tovak::bench
