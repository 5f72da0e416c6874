/*
 * Runs an Xvfb process on the first display number from 140 to 199 that has neither a socket nor a
 * lock file. The name is set once the server's socket exists, so an empty name means no display.
 * The destructor ends the process.
 */
#include "support/virtual_display.h"

#include <QFile>
#include <QThread>

namespace tovak::test {

VirtualDisplay::VirtualDisplay(const QString& screen) {
  for (int number = 140; number < 200; ++number) {
    if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
        QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
      continue;
    const QString display = QStringLiteral(":%1").arg(number);
    server_.start(QStringLiteral("Xvfb"), {display, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    if (!server_.waitForStarted(5000)) return;
    for (int waited = 0; waited < 100; ++waited) {
      if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) {
        name_ = display;
        return;
      }
      if (server_.state() != QProcess::Running) break;  // lost a race for the number
      QThread::msleep(50);
    }
    // Clears away a server that exited or made no socket within about five seconds, so that the
    // same QProcess can start on the next number.
    server_.kill();
    server_.waitForFinished();
  }
}

VirtualDisplay::~VirtualDisplay() {
  if (server_.state() == QProcess::NotRunning) return;
  server_.terminate();
  if (!server_.waitForFinished(3000)) server_.kill();
}

}  // namespace tovak::test
