#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QQuickWindow;

namespace tovak {

// Saves what the window shows as a PNG file every second, for displays nobody
// looks at (a virtual display on a build machine). Each file is written
// whole, then renamed into place, so a reader never sees half a picture.
class ScreenCapture : public QObject {
 public:
  ScreenCapture(QQuickWindow* window, QString path);

 private:
  void capture();

  QQuickWindow* window_;
  QString path_;
  QTimer timer_;
};

}  // namespace tovak
