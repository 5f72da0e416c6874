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

// The environment file given by `--env FILE`, for every command that reads one.
void useEnvFile(const QString& path);

// Loads the kiosk's environment file: the one given by `--env`, else the
// bundle's own beside this program (else the installed one). Writes an
// error line and returns false when it cannot.
bool loadKioskEnv();

}  // namespace tovakctl
