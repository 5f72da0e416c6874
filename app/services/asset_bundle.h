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
