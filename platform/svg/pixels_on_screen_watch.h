#pragma once

// Polishes an item whenever the pixels it covers on screen may change while
// its own size does not: the page is scaled as a whole to the window, so a
// new window size, a new pixel ratio or the item shown again is a new number
// of pixels to draw. The item calls `itemChange` from its own.

#include <QQuickItem>
#include <QQuickWindow>

namespace tovak {

class PixelsOnScreenWatch {
 public:
  explicit PixelsOnScreenWatch(QQuickItem* item) : item_(item) {}

  void itemChange(QQuickItem::ItemChange change, const QQuickItem::ItemChangeData& value) {
    if (change == QQuickItem::ItemSceneChange) {
      QObject::disconnect(widthChanged_);
      QObject::disconnect(heightChanged_);
      if (value.window) {
        widthChanged_ = QObject::connect(value.window, &QWindow::widthChanged, item_, [item = item_] { item->polish(); });
        heightChanged_ =
            QObject::connect(value.window, &QWindow::heightChanged, item_, [item = item_] { item->polish(); });
      }
      item_->polish();
    } else if (change == QQuickItem::ItemDevicePixelRatioHasChanged || change == QQuickItem::ItemVisibleHasChanged) {
      item_->polish();
    }
  }

 private:
  QQuickItem* item_;
  QMetaObject::Connection widthChanged_;
  QMetaObject::Connection heightChanged_;
};

}  // namespace tovak
