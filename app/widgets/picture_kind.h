#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tovak {

// How the image element shows a network picture, by the address's extension
// (from its last "." to its end): exactly ".svg" is a plan to restyle and draw
// as vectors; any other extension a raster picture. An address without any
// "." (the text null of an absent plan) shows nothing.
class PictureKind : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  enum Kind { Nothing, Svg, Raster };
  Q_ENUM(Kind)

  using QObject::QObject;
  Q_INVOKABLE static Kind of(const QString& path);
};

}  // namespace tovak
