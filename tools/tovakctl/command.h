#pragma once

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace tovakctl {

// One sub-command: `tovakctl NAME ARGS...`. `run` gets the arguments after
// the name and gives the exit status.
struct Command {
  QString name;
  QString usage;
  QString summary;
  QCoro::Task<int> (*run)(QStringList arguments);
};

// Loads the kiosk's environment file: `--env FILE` from `arguments` (removed
// from them), else the bundle's own beside this program. Writes an error
// line and returns false when it cannot.
bool loadKioskEnv(QStringList& arguments);

}  // namespace tovakctl
