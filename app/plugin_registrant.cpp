#include "plugin_registrant.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace tovak {

std::vector<PlatformPlugin> platformPlugins() {
  return {
      // Package information: the name and version the platform reports for
      // the program (standard paths and the window system use them).
      {QStringLiteral("package_info"),
       [] {
         QCoreApplication::setApplicationName(QStringLiteral("tovak"));
         QCoreApplication::setApplicationVersion(QStringLiteral(TOVAK_VERSION));
       }},
  };
}

void registerPlugins(const std::vector<PlatformPlugin>& plugins) {
  for (const PlatformPlugin& plugin : plugins) {
    try {
      plugin.registerWith();
    } catch (const std::exception& error) {
      std::printf("Failed to register plugin %s: %s. The application may not work as expected until the plugin is "
                  "removed.\n",
                  plugin.name.toUtf8().constData(), error.what());
      std::fflush(stdout);
    }
  }
}

}  // namespace tovak
