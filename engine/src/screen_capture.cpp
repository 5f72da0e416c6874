/*
 * Grabs the window on a one-second timer and replaces the picture at the given path, skipping
 * ticks when the window is not exposed or the grab is empty.
 */
#include "screen_capture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QQuickWindow>

namespace tovak {

ScreenCapture::ScreenCapture(QQuickWindow* window, QString path) : window_(window), path_(std::move(path)) {
  QDir().mkpath(QFileInfo(path_).absolutePath());
  connect(&timer_, &QTimer::timeout, this, &ScreenCapture::capture);
  timer_.start(1000);
}

void ScreenCapture::capture() {
  if (!window_->isExposed()) return;
  const QImage image = window_->grabWindow();
  if (image.isNull()) return;
  const QString partial = path_ + QStringLiteral(".part.png");
  if (image.save(partial)) {
    // QFile::rename does not overwrite an existing file.
    QFile::remove(path_);
    QFile::rename(partial, path_);
  }
}

}  // namespace tovak
