#pragma once

#include "services/bundle_fonts.h"

#include <QDir>
#include <QQuickWindow>

namespace tovak::test {

// The bundle's fonts ("Ofont", the icon font), as the entry point registers
// them; pages built afterwards draw with them. Needs the bundle initialised.
inline void registerBundleFontsOnce() {
  static const bool registered = (registerBundleFonts(), true);
  (void)registered;
}

// Saves what the window shows as TOVAK_SHOTS_DIR/<name>.png when that
// variable is set, for a person to look at.
inline void saveShot(QQuickWindow& window, const QString& name) {
  const QString folder = qEnvironmentVariable("TOVAK_SHOTS_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  window.grabWindow().save(folder + "/" + name + ".png");
}

}  // namespace tovak::test
