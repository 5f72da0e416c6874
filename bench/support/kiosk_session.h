#pragma once

// The kiosk in one process with its driver: the application library's root
// in a real Qt Quick window the size of the screen, on the bundle of the
// build, a sales server and a lamp line given by address. The driver touches
// items found by object name, as a visitor's finger would.

#include "lamp_line.h"

#include <QQuickView>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>

class QQuickItem;

namespace tovak {
class TovakApp;
}

namespace tovak::bench {

class KioskSession {
 public:
  // `idleVideoSeconds` 0 keeps the attract loop off; `moreEnv`: lines added to its .env.
  KioskSession(const QString& baseUrl, const QString& namePort, int idleVideoSeconds, const QString& moreEnv = {});
  ~KioskSession();

  QQuickView& view() { return view_; }
  TovakApp& root() { return *root_; }

  // The first visible item of that name below `from` (the whole scene when
  // null); null when there is none.
  QQuickItem* find(const QString& name, QQuickItem* from = nullptr) const;
  // Waits for a visible item of that name; null after `timeout`.
  QQuickItem* waitFor(const QString& name, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // A touch (press and release) at the item's centre; false when there is no item.
  bool tap(QQuickItem* item);
  bool tap(const QString& name) { return tap(waitFor(name)); }
  // A finger across the item's middle, right to left (`towardsNext`) or
  // back, over most of its width; the touch goes in as the finger goes down.
  bool swipe(QQuickItem* item, bool towardsNext);

  // Touches so far, and when the latest began (before its press went in).
  int touches() const { return touches_; }
  Clock::time_point lastTouch() const { return lastTouch_; }
  // The most pages the router's stack held right after any touch.
  int deepestStack() const { return deepestStack_; }

  QStringList routeNames() const;
  // When the pages last changed (a push, a pop, a replacement).
  Clock::time_point lastRouteChange() const { return lastRouteChange_; }
  // Waits for the router to hold exactly these pages.
  bool waitForRoutes(const QStringList& names, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // Waits for that page to be on top.
  bool waitForTop(const QString& name, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  // The decoded pictures the pages hold (each picture once, the pre-cache's
  // left out), in megabytes, by page ("page:MainRoute"); pictures of no page
  // under "other".
  QMap<QString, double> pictureMegabytesByPage() const;

  // Whether the pre-cache's pictures are all decoded, and the bytes they take.
  bool preCacheReady() const;
  double preCacheDecodedMegabytes() const;

 private:
  QQuickView view_;
  TovakApp* root_ = nullptr;
  int touches_ = 0;
  Clock::time_point lastTouch_{};
  Clock::time_point lastRouteChange_{};
  int deepestStack_ = 0;
};

}  // namespace tovak::bench
