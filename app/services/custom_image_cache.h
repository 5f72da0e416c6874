#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace tovak {

// Loads the kiosk's own pictures into Qt Quick's image cache right after
// start, so the screens that show them later draw them without a delay.
//
// Each picture is held by a hidden, asynchronously loading Image under the
// root item; while it lives, the decoded picture stays in the cache, and any
// Image with the same source (`AssetBundle.url(name)`, no sourceSize,
// fillMode Stretch or Tile, as `AssetImage` sets it up) takes it from there
// at once instead of decoding the file again.
class CustomImageCache {
 public:
  // The pictures, in the order their loads start.
  static const QStringList& paths();

  // Starts loading every picture of `paths()`, in order and without waiting
  // on one another, and returns at once. A picture missing from the bundle
  // fails only its own load, with one log line. Calling it again replaces the
  // earlier loads, keeping what they already hold in the cache.
  static void cachingImages(QQuickItem& root);
};

}  // namespace tovak
