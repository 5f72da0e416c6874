#pragma once

// Draws an SVG document given as text, scaled to fit the item's box with its
// aspect ratio kept and centred, at the pixels the box covers on screen. The
// drawing is done off the UI thread (PlanDrawing), and only while the item is
// visible; until it arrives the item shows what it showed, scaled to the new
// box, or nothing. A document that
// cannot be drawn is logged and shows nothing. Empty text draws nothing and
// has no size of its own.
//
// With the plan's address, where drawings are kept on disk: the drawing kept
// for the address and box is shown as soon as it is read, before the
// document arrives; the document then decides: the same one keeps it, a new
// one is drawn and replaces it when ready, and is kept in its place.

#include "drawn_plan.h"
#include "pixels_on_screen_watch.h"
#include "plan_drawing.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tovak {

class SvgPicture : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString svg READ svg WRITE setSvg NOTIFY svgChanged)
  // Where the document comes from, for the drawings kept on disk; empty: none kept.
  Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
  // Whether the current document is drawn for the current box.
  Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

 public:
  explicit SvgPicture(QQuickItem* parent = nullptr);
  ~SvgPicture() override;

  const QString& svg() const { return svg_; }
  void setSvg(const QString& svg);
  const QString& address() const { return address_; }
  void setAddress(const QString& address);
  bool loaded() const { return loaded_; }

  // The server has the plan no more: what is shown and kept for it goes.
  Q_INVOKABLE void forgetStored();

  // Where a drawing of `drawing`'s size goes inside `box`: as large as fits, centred.
  static QRectF fitted(const QSizeF& drawing, const QRectF& box);

 Q_SIGNALS:
  void svgChanged();
  void addressChanged();
  void loadedChanged();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void updatePolish() override;
  QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;

 private:
  // The box's size in the window's pixels.
  QSize pixelBox() const;
  void show(const PlanKey& key, const DrawnPlan& plan);
  // Asks the store once per box for the drawing kept for the address.
  void askStored(QSize box);
  void showStored(QSize box, const StoredPlan& stored);
  void clearPicture();
  void setLoaded(bool loaded);
  void cancelDrawing();

  QString svg_;
  QString address_;
  QByteArray document_;
  QByteArray digest_;
  QPointer<PlanDrawing> drawing_;
  bool complete_ = false;

  std::optional<PlanKey> wanted_;  // the newest drawing asked for
  std::optional<PlanDrawing::Ticket> ticket_;
  std::optional<PlanKey> shownKey_;
  QImage picture_;
  QSizeF pictureSize_;  // the drawing's own size, for fitting the picture
  bool pictureChanged_ = false;
  bool loaded_ = false;
  std::optional<QSize> storedAskedFor_;  // the box the store was asked for
  std::optional<PlanKey> storedShown_;   // the stored drawing on screen: its document and box
  bool storedForgotten_ = false;         // the server has the address's plan no more
  PixelsOnScreenWatch pixelsOnScreen_{this};
};

}  // namespace tovak
