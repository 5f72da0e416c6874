#include "command.h"

#include "env/env.h"
#include "support/await.h"

#include <QCoreApplication>

#include <cstdio>
#include <optional>

namespace tovakctl {

namespace {
std::optional<QString> envFile;
}

void useEnvFile(const QString& path) { envFile = path; }

bool loadKioskEnv() {
  // The kiosk's own rule: the bundle's .env beside us, else the installed one.
  const std::optional<QString>& path = envFile;
  try {
    if (path)
      awaitTask(tovak::Env::instance().load(*path));
    else
      awaitTask(tovak::Env::instance().loadKiosk(QCoreApplication::applicationDirPath() + QStringLiteral("/data/bundle")));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tovakctl: %s\n", error.what());
    return false;
  }
  return true;
}

}  // namespace tovakctl
