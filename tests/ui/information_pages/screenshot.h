#pragma once

#include <QDir>
#include <QQuickWindow>

namespace tovak::test {

// Saves what the window shows as TOVAK_SHOTS_DIR/<name>.png when that
// variable is set, for a person to look at.
inline void saveShot(QQuickWindow& window, const QString& name) {
  const QString folder = qEnvironmentVariable("TOVAK_SHOTS_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  window.grabWindow().save(folder + "/" + name + ".png");
}

}  // namespace tovak::test
