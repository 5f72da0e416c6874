#pragma once

// Draws an SVG document given as text, scaled to fit the item's box with its
// aspect ratio kept and centred. Empty text, or a document the renderer
// cannot read, draws nothing and has no size of its own. Only what the
// document holds is drawn: pictures it names by an outside address are not
// read.

#include <QQuickPaintedItem>
#include <QString>
#include <QSvgRenderer>
#include <QtQml/qqmlregistration.h>

namespace tovak {

class SvgPicture : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString svg READ svg WRITE setSvg NOTIFY svgChanged)
  // Whether a document is drawn.
  Q_PROPERTY(bool loaded READ loaded NOTIFY svgChanged)

 public:
  explicit SvgPicture(QQuickItem* parent = nullptr);

  const QString& svg() const { return svg_; }
  void setSvg(const QString& svg);
  bool loaded() const { return renderer_.isValid(); }

  // The document without the addresses of pictures outside it (files of
  // this machine or the network); empty when it is not well-formed XML.
  static QByteArray withoutOutsidePictures(const QByteArray& svg);

  // Where the drawing goes inside a box of `box`'s size.
  static QRectF fitted(const QSizeF& drawing, const QRectF& box);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void svgChanged();

 private:
  QString svg_;
  QSvgRenderer renderer_;
};

}  // namespace tovak
