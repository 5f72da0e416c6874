/*
 * Holds the table of faults with their durations and recovery limits, and kills the plan renderers
 * this process has started. The limits are derived from the kiosk's own settings, so they follow
 * when those change.
 */
#include "faults.h"

#include "services/visit_log/visit_log_writer.h"
#include "tovak_app.h"

#include <QDir>
#include <QFile>

#include <signal.h>
#include <unistd.h>

namespace tovak::bench {
namespace {

using namespace std::chrono_literals;

// The longest of the kiosk's waits on the sales server: the whole answer's deadline.
std::chrono::milliseconds longestServerWait() {
  const HttpOptions options = TovakApp::httpOptions(QStringLiteral("http://127.0.0.1"));
  // Takes the largest of the three, so the limit holds whichever timeout a stuck request runs
  // into.
  return std::max({options.connectTimeout, options.receiveTimeout, options.answerDeadline});
}

}  // namespace

const std::vector<FaultPlan>& faultRotation() {
  static const std::vector<FaultPlan> rotation = [] {
    // The kiosk may have begun its longest wait just before the fault ended; 5 s remain for the
    // next touch to work. The disk's limit rests on the log writer's retry interval instead.
    const std::chrono::milliseconds limit = longestServerWait() + 5s;
    return std::vector<FaultPlan>{
        {FaultKind::ServerRefusing, "refusing", "sales server refusing connections", 10s, limit},
        {FaultKind::ServerFailing, "failing", "sales server answering 500", 10s, limit},
        {FaultKind::ServerSilent, "silent", "sales server silent, connections held", 20s, limit},
        {FaultKind::ServerSlow, "slow", "sales server answering 4 s late", 15s, limit},
        {FaultKind::LampLineDropped, "lamp", "lamp line dropped and back", 5s, limit},
        {FaultKind::RendererKilled, "renderer", "plan renderer killed", 3s, limit},
        {FaultKind::VisitLogDiskFull, "disk", "visit log's disk full and freed", 20s, VisitLogWriter::kRetryInterval + 5s},
    };
  }();
  return rotation;
}

int killPlanRenderers() {
  int killed = 0;
  const QString self = QString::number(::getpid());
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (comm) state ppid …"; the name is cut to 15 characters.
    const QString line = QString::fromLatin1(stat.readAll());
    // The last bracket, as the name itself may contain some.
    const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
    const QString name = line.mid(line.indexOf(QLatin1Char('(')) + 1, close - line.indexOf(QLatin1Char('(')) - 1);
    const QString parent = line.mid(close + 2).section(QLatin1Char(' '), 1, 1);
    // Only direct children are killed. The cut name reads "tovak-plan-rend", so it is matched as a
    // prefix, and the minimum of 10 characters keeps out short names such as "tovak".
    if (parent != self || name.size() < 10 || !QStringLiteral("tovak-plan-renderer").startsWith(name)) continue;
    if (::kill(pid.toInt(), SIGKILL) == 0) ++killed;
  }
  return killed;
}

}  // namespace tovak::bench
