#pragma once

#include <QColor>
#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tovak {

// Bundle pictures painted in one colour: the colour replaces the picture's
// own colours and keeps its transparency (the logo on light and dark pages).
// Ids are "AARRGGBB/" + the asset's name.
class TintedImageProvider : public QQuickImageProvider {
 public:
  static constexpr const char* kId = "tinted";
  TintedImageProvider();
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  static QImage tint(const QImage& picture, const QColor& color);
};

// For QML: `TintedImage.url("assets/image/logo.png", color)`.
class TintedImage : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static QUrl url(const QString& assetName, const QColor& color);
};

}  // namespace tovak
