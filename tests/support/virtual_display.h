#pragma once

// A virtual X display (Xvfb) for tests of real top-level windows.

#include <QProcess>
#include <QString>

namespace tovak::test {

class VirtualDisplay {
 public:
  // `screen` as Xvfb takes it: WIDTHxHEIGHTxDEPTH.
  explicit VirtualDisplay(const QString& screen = QStringLiteral("1920x1080x24"));
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool isRunning() const { return !name_.isEmpty(); }
  // ":N"
  const QString& name() const { return name_; }

 private:
  QProcess server_;
  QString name_;
};

}  // namespace tovak::test
