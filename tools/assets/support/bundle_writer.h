#pragma once

#include <QDir>
#include <QImage>
#include <QString>

namespace tovak::assets {

// Writes the bundle's files under the names the kiosk asks for
// ("assets/image/logo.png" is <bundle>/assets/image/logo.png). Every write
// either succeeds or throws, so a half-drawn bundle never passes for a whole one.
class BundleWriter {
 public:
  explicit BundleWriter(const QString& bundleFolder);

  // Empties the assets folder of an earlier run; refuses a folder this tool did not fill.
  void clearAssets();

  void savePng(const QString& name, const QImage& picture);
  void copyFile(const QString& name, const QString& source);
  // The absolute path a name is written to, its folder created.
  QString prepare(const QString& name);

  int fileCount() const { return fileCount_; }
  qint64 byteCount() const { return byteCount_; }
  void countWritten(const QString& name);

 private:
  QDir bundle_;
  int fileCount_ = 0;
  qint64 byteCount_ = 0;
};

}  // namespace tovak::assets
