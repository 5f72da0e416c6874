/*
 * Starts tovak-model as a child process and turns its printed output into lines a test can
 * compare. The constructor returns once the model has named its port, so a constructed object can
 * be connected to at once. Later calls drain the process's pipes into two growing strings, and
 * each answer is cut from the whole text so far.
 */
#include "model_process.h"

#include "support/event_loop.h"

#include <QRegularExpression>

#include <stdexcept>

namespace tovak::test {

QString distProgram(const QString& name) { return QStringLiteral(TOVAK_TEST_DIST_DIR "/") + name; }

ModelProcess::ModelProcess() {
  // Port 0 lets the system choose, so test runs side by side don't collide.
  process_.start(distProgram(QStringLiteral("tovak-model")), {QStringLiteral("--port"), QStringLiteral("0")});
  if (!process_.waitForStarted()) throw std::runtime_error("tovak-model did not start");
  static const QRegularExpression listening(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)$"),
                                            QRegularExpression::MultilineOption);
  QRegularExpressionMatch match;
  const bool listens = waitUntil([&] {
    read();
    match = listening.match(stdout_);
    return match.hasMatch();
  });
  if (!listens) throw std::runtime_error("tovak-model did not say where it listens: " + stderr_.toStdString());
  port_ = static_cast<quint16>(match.captured(1).toUInt());
}

ModelProcess::~ModelProcess() {
  // Killed outright, then awaited, so no model outlives its test.
  process_.kill();
  process_.waitForFinished();
}

QString ModelProcess::portName() const { return QStringLiteral("socket://127.0.0.1:%1").arg(port_); }

void ModelProcess::read() {
  stdout_ += QString::fromUtf8(process_.readAllStandardOutput());
  stderr_ += QString::fromUtf8(process_.readAllStandardError());
}

QStringList ModelProcess::stateLines() {
  read();
  QStringList lines = stdout_.split(QLatin1Char('\n'));
  lines.removeLast();   // after the last line feed: empty, or a line still being written
  lines.removeFirst();  // where it listens
  return lines;
}

QString ModelProcess::notices() {
  read();
  return stderr_;
}

}  // namespace tovak::test
