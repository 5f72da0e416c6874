#pragma once

#include <QString>
#include <QUrl>

namespace tovak {

// The application's asset bundle: the folder the engine was given. Assets are
// named as the screens name them ("assets/image/logo.png", ".env").
class AssetBundle {
 public:
  static void initialize(const QString& folder);
  static bool isInitialized();
  static QString folder();
  static QString path(const QString& assetName);
  static QUrl url(const QString& assetName);
};

}  // namespace tovak

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tovak {

// The bundle for QML: `AssetBundle.url("assets/image/logo.png")`.
class AssetBundleQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(AssetBundle)
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static QUrl url(const QString& assetName) { return AssetBundle::url(assetName); }
};

}  // namespace tovak
