// What recording visits costs the kiosk: the same visitor (floor tiles, then
// a round of every screen) with the visit log off and on, each run in a
// process of its own, alternating. Per run: touch to lamp beyond the
// lighting's delay (median) and the UI event loop's longest stall; printed
// as ratios of recording on to off, with the rows the recording runs wrote.
//
//   visit_log_bench [--pairs N]       the comparison (default 2 pairs of runs)
//   visit_log_bench --run off|on [--db PATH]
//                                     one run; prints its figures. With --db
//                                     a recording run writes there, for a
//                                     look with `tovakctl stats --db PATH`.

#include "bench_report.h"
#include "kiosk_rig.h"
#include "resident.h"
#include "stall_watch.h"
#include "touch_to_lamp.h"

#include "services/visit_log/visit_log.h"
#include "sqlite/sqlite_database.h"
#include "support/event_loop.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tovak::bench::say;

constexpr const char* kProgram = "visit_log_bench";

int stop(const QString& why) { return tovak::bench::stopWith(kProgram, why); }

struct RunFigures {
  double touchToLampMs = 0;
  double longestStallMs = 0;
  long long rows = 0;
};

// One visitor, start to end, in this process; a recording run writes to
// `database`, or to a file of its own when that is empty.
int runOnce(bool recording, QString database) {
  QTemporaryDir dir;
  if (database.isEmpty()) database = dir.filePath(QStringLiteral("visits.sqlite"));
  std::unique_ptr<tovak::bench::KioskRig> rig;
  try {
    const QString env = recording ? QStringLiteral("VISIT_LOG=%1\n").arg(database) : QString();
    rig = std::make_unique<tovak::bench::KioskRig>(0, env);
  } catch (const std::exception& error) {
    return stop(QString::fromUtf8(error.what()));
  }
  if (!tovak::test::waitUntil([&] { return rig->session.preCacheReady(); }, 60s))
    return stop(QStringLiteral("the pre-cache did not finish within a minute"));
  tovak::test::spin(1s);

  RunFigures figures;
  {
    tovak::bench::StallWatch stalls;
    if (!rig->tour.goHome() || !rig->session.tap(rig->session.waitFor(QStringLiteral("firstSectionButton"))))
      return stop(QStringLiteral("the main screen is not there"));
    QString failure;
    const std::vector<double> beyondDelay = tovak::bench::touchToLampBeyondDelay(rig->session, rig->line, 15, failure);
    if (beyondDelay.empty()) return stop(failure);
    figures.touchToLampMs = tovak::bench::median(beyondDelay);
    if (!rig->tour.goHome() || !rig->tour.round(0, false))
      return stop(QStringLiteral("the round failed: ") + rig->tour.failures().join(QStringLiteral("; ")));
    // The last batch goes out while the watch still looks.
    tovak::test::spin(tovak::VisitLog::kBatchInterval + 500ms);
    figures.longestStallMs = stalls.longestMs();
  }
  if (recording) {
    tovak::SqliteDatabase db(database, tovak::SqliteDatabase::Mode::ReadOnly);
    figures.rows = db.single("SELECT count(*) FROM visit_events").toLongLong();
    if (figures.rows == 0) return stop(QStringLiteral("recording on, yet nothing was written"));
  }
  say(QStringLiteral("figures %1 %2 %3").arg(figures.touchToLampMs).arg(figures.longestStallMs).arg(figures.rows));
  return 0;
}

// A run in a child process; none when it failed.
std::optional<RunFigures> child(bool recording) {
  QProcess run;
  run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  run.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--run"), recording ? QStringLiteral("on") : QStringLiteral("off")});
  if (!run.waitForFinished(300'000) || run.exitCode() != 0) return std::nullopt;
  for (const QString& line : QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    const QStringList fields = line.split(QLatin1Char(' '));
    if (fields.size() == 4 && fields[0] == QLatin1String("figures"))
      return RunFigures{fields[1].toDouble(), fields[2].toDouble(), fields[3].toLongLong()};
  }
  return std::nullopt;
}

QString ratioLine(const char* name, double on, double off, const char* unit) {
  return QStringLiteral("ratio %1 = %2 (recording on %3 %5, off %4 %5)")
      .arg(QLatin1String(name))
      .arg(off > 0 ? on / off : 0, 0, 'f', 2)
      .arg(on, 0, 'f', 1)
      .arg(off, 0, 'f', 1)
      .arg(QLatin1String(unit));
}

}  // namespace

int main(int argc, char** argv) {
  tovak::bench::useKioskBenchDefaults();
  QGuiApplication application(argc, argv);
  const QStringList arguments = application.arguments().mid(1);
  if (arguments.value(0) == QLatin1String("--run"))
    return runOnce(arguments.value(1) == QLatin1String("on"),
                   arguments.value(2) == QLatin1String("--db") ? arguments.value(3) : QString());
  const int pairs = arguments.value(0) == QLatin1String("--pairs") ? arguments.value(1).toInt() : 2;
  if (pairs < 1) return stop(QStringLiteral("usage: visit_log_bench [--pairs N]"));

  say(QStringLiteral("load average at start: %1").arg(tovak::bench::loadAverage()));
  std::vector<double> lampOff, lampOn, stallOff, stallOn;
  long long rows = 0;
  for (int pair = 0; pair < pairs; ++pair) {
    // Off first in even pairs, on first in odd ones: neither always meets a warmer machine.
    for (const bool recording : pair % 2 ? std::vector<bool>{true, false} : std::vector<bool>{false, true}) {
      const std::optional<RunFigures> figures = child(recording);
      if (!figures) return stop(QStringLiteral("a run with recording %1 failed").arg(recording ? "on" : "off"));
      (recording ? lampOn : lampOff).push_back(figures->touchToLampMs);
      (recording ? stallOn : stallOff).push_back(figures->longestStallMs);
      rows = std::max(rows, figures->rows);
    }
  }
  using tovak::bench::median;
  say(ratioLine("visit_log_touch_to_lamp", median(lampOn), median(lampOff), "ms beyond the delay"));
  say(ratioLine("visit_log_longest_ui_stall", median(stallOn), median(stallOff), "ms"));
  say(QStringLiteral("visit log rows written by a recording run: %1 (%2 pairs of runs)").arg(rows).arg(pairs));
  say(QStringLiteral("load average at end: %1").arg(tovak::bench::loadAverage()));
  return 0;
}
