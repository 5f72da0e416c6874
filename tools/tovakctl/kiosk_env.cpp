#include "command.h"

#include "env/env.h"
#include "support/await.h"

#include <QCoreApplication>

#include <cstdio>

namespace tovakctl {

bool loadKioskEnv(QStringList& arguments) {
  QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/data/bundle/.env");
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
    awaitTask(tovak::Env::instance().load(path));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tovakctl: %s\n", error.what());
    return false;
  }
  return true;
}

}  // namespace tovakctl
