#pragma once

// tovak-model run as its own process on a free port, for end-to-end tests.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tovak::test {

// A program of the runnable layout (dist/).
QString distProgram(const QString& name);

class ModelProcess {
 public:
  ModelProcess();
  ~ModelProcess();
  ModelProcess(const ModelProcess&) = delete;
  ModelProcess& operator=(const ModelProcess&) = delete;

  quint16 port() const { return port_; }
  QString portName() const;  // socket://127.0.0.1:PORT
  // The lamp changes printed so far, one per line.
  QStringList stateLines();
  // What it reported besides changes (connections, skipped lines).
  QString notices();

 private:
  void read();

  QProcess process_;
  QString stdout_;
  QString stderr_;
  quint16 port_ = 0;
};

}  // namespace tovak::test
