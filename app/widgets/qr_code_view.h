#pragma once

// Shows the QR code of `text` in the middle of its box, as large as whole
// device pixels per module allow: the code is made for the pixels the box
// covers on screen (the page is scaled to the window), on a worker thread,
// and drawn unfiltered at a whole-pixel position, so no module is blurred
// or uneven at any window size. `shown` is true once the code is on screen.

#include "svg/pixels_on_screen_watch.h"

#include <QFutureWatcher>
#include <QImage>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tovak {

class QrCodeView : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

 public:
  explicit QrCodeView(QQuickItem* parent = nullptr);

  const QString& text() const { return text_; }
  void setText(const QString& text);
  bool shown() const { return shown_; }

 Q_SIGNALS:
  void textChanged();
  void shownChanged();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void updatePolish() override;
  QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;

 private:
  struct Wanted {
    QString text;
    int side = 0;  // device pixels
    bool operator==(const Wanted&) const = default;
  };
  // The device pixels of the box's shorter side.
  int pixelSide() const;
  // The page's scale at this item, and where the code's pixels land on whole
  // device pixels, in window units from the item's corner.
  struct Placement {
    qreal scale = 1;
    QRectF rect;
  };
  Placement placement() const;
  void setShown(bool shown);

  QString text_;
  std::optional<Wanted> wanted_;
  QFutureWatcher<QImage> making_;
  std::optional<Wanted> makingFor_;
  QImage picture_;
  bool pictureChanged_ = false;
  bool shown_ = false;
  PixelsOnScreenWatch pixelsOnScreen_{this};
};

}  // namespace tovak
