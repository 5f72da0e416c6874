#pragma once

// What the kiosk's benchmark programs share: the conditions they run the
// kiosk in and the lines of their report.

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace tovak::bench {

// Off-screen, with Qt Quick's software renderer and this build's runnable
// layout, unless the environment says otherwise. Before the application exists.
inline void useKioskBenchDefaults() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  if (qEnvironmentVariableIsEmpty("TOVAK_DIST_DIR")) qputenv("TOVAK_DIST_DIR", TOVAK_DIST_DIR);
}

// One line of the report, out at once: a long run is watched as it goes.
inline void say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// Why `program` cannot go on, on standard error; the exit code to return.
inline int stopWith(const char* program, const QString& why) {
  std::fprintf(stderr, "%s: %s\n", program, why.toUtf8().constData());
  return 1;
}

}  // namespace tovak::bench
