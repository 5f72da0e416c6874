#include "command.h"

#include "env/env.h"
#include "support/await.h"

#include <QCoreApplication>

#include <cstdio>
#include <optional>

namespace tovakctl {

bool loadKioskEnv(QStringList& arguments) {
  // The kiosk's own rule: the bundle's .env beside us, else the installed one.
  std::optional<QString> path;
  const qsizetype at = arguments.indexOf(QStringLiteral("--env"));
  if (at >= 0) {
    if (at + 1 >= arguments.size()) {
      std::fprintf(stderr, "tovakctl: --env needs a file\n");
      return false;
    }
    path = arguments.at(at + 1);
    arguments.remove(at, 2);
  }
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
