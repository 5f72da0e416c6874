#pragma once

// The demo sales server run as its own program from the runnable layout, on
// a port of its choosing.

#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace tovak::test {

class DemoServerProcess {
 public:
  // `latencyMs`: waited before each answer, as by a server far away; `port`
  // 0: any free one.
  explicit DemoServerProcess(int latencyMs = 0, int port = 0) {
    process_.start(qEnvironmentVariable("TOVAK_DIST_DIR") + "/tovak-demo-server",
                   {"--port", QString::number(port), "--latency", QString::number(latencyMs)});
    if (!process_.waitForStarted()) return;
    // The first line names the address it listens on.
    while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
    }
    const QString first = QString::fromUtf8(process_.readLine()).trimmed();
    const QRegularExpressionMatch match =
        QRegularExpression("^tovak-demo-server listening on (http://\\S+)$").match(first);
    if (match.hasMatch()) baseUrl_ = match.captured(1);
  }
  ~DemoServerProcess() { stop(); }
  DemoServerProcess(const DemoServerProcess&) = delete;
  DemoServerProcess& operator=(const DemoServerProcess&) = delete;

  // Empty when the server named no address.
  const QString& baseUrl() const { return baseUrl_; }
  void stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished();
    }
  }

 private:
  QProcess process_;
  QString baseUrl_;
};

}  // namespace tovak::test
