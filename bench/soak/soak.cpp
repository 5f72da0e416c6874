// The kiosk left to a visitor who never stops: rounds of every screen in a
// real window against the demo sales server and a lamp line on TCP, until
// the touches reach the count asked for. The resident size and the depth of
// the page stack are sampled every 500 touches; at the end every command that
// reached the line is checked (whole, in the order asked for, none before its
// time).
//
//   kiosk_soak [--no-attract-loop] [TOUCHES]
//   kiosk_soak --faults [TOUCHES]
//     TOUCHES             default 10000 (--faults: 3500, the warm-up and 1500 more,
//                         and every fault at least three times); non-zero when a round
//                         or the line check fails
//     --no-attract-loop   a busy day: nobody leaves the screen alone, so the attract
//                         loop, which replaces every page, never comes; each round
//                         ends at the main screen through the menu instead
//     --faults            a day of faults: after each round a fault of the sales server,
//                         the lamp line, the plan renderer or the visit log's disk, and
//                         how soon the kiosk worked again (see fault_soak.h)
//     --only KEY          with --faults, only this fault (refusing, failing, silent, slow,
//                         lamp, renderer, disk); may be given more than once

#include "bench_report.h"
#include "fault_soak.h"
#include "kiosk_rig.h"
#include "resident.h"
#include "resident_samples.h"

#include "support/event_loop.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

using tovak::bench::say;

int stop(const QString& why) { return tovak::bench::stopWith("kiosk_soak", why); }

constexpr int kSampleEvery = 500;

}  // namespace

namespace {

int runTourSoak(int wanted, bool attractLoop) {
  say(QStringLiteral("load average at start: %1").arg(tovak::bench::loadAverage()));
  say(attractLoop ? QStringLiteral("attract loop after 3 s without a touch: each round ends on the video page")
                  : QStringLiteral("attract loop off: each round ends at the main screen through the menu"));

  std::unique_ptr<tovak::bench::KioskRig> rig;
  try {
    rig = std::make_unique<tovak::bench::KioskRig>(attractLoop ? 3 : 0);
  } catch (const std::exception& error) {
    return stop(QString::fromUtf8(error.what()));
  }
  tovak::bench::LampLine& line = rig->line;
  tovak::bench::KioskSession& session = rig->session;
  tovak::bench::KioskTour& tour = rig->tour;
  if (!tour.goHome()) return stop(tour.failures().join(QStringLiteral("; ")));

  QElapsedTimer clock;
  clock.start();
  tovak::bench::ResidentSamples resident(tovak::bench::kWarmUpTouches);
  int nextSample = 0;
  int rounds = 0;
  bool ok = true;
  while (session.touches() < wanted) {
    if (!tour.round(rounds, attractLoop)) {
      ok = false;
      break;
    }
    ++rounds;
    if (session.touches() >= nextSample) {
      const double megabytes = resident.take(session.touches());
      say(QStringLiteral("%1 touches, %2 rounds, %3 s: resident %4 MB, %5 pages in the stack (at most %6 so far)")
              .arg(session.touches())
              .arg(rounds)
              .arg(clock.elapsed() / 1000)
              .arg(megabytes, 0, 'f', 1)
              .arg(session.routeNames().size())
              .arg(session.deepestStack()));
      nextSample = (session.touches() / kSampleEvery + 1) * kSampleEvery;
    }
  }
  // The last lamp commands are still waiting out their delay.
  tovak::test::spin(1500ms);

  const tovak::bench::LineCheck check = tour.checkLine(line.chunks());
  say(QStringLiteral("lamp line: %1 lamp commands and %2 all-off commands asked for, %3 bytes received")
          .arg(tour.expectedLamps().size())
          .arg(tour.expectedAllOffs().size())
          .arg(line.received().size()));
  for (const QString& problem : check.problems) say(QStringLiteral("lamp line problem: ") + problem);
  if (check.problems.isEmpty()) say(QStringLiteral("lamp line: every command whole, in order, none early"));
  if (const QString trend = resident.summary(); !trend.isEmpty()) say(trend);
  say(QStringLiteral("%1 touches in %2 rounds, %3 s, at most %4 pages in the stack; load average at end: %5")
          .arg(session.touches())
          .arg(rounds)
          .arg(clock.elapsed() / 1000)
          .arg(session.deepestStack())
          .arg(tovak::bench::loadAverage()));
  for (const QString& failure : tour.failures()) say(QStringLiteral("round failed: ") + failure);
  return ok && check.problems.isEmpty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  tovak::bench::useKioskBenchDefaults();
  QGuiApplication application(argc, argv);
  QStringList arguments = application.arguments().mid(1);
  if (arguments.value(0) == QLatin1String("--lamp-absent-at-start"))
    return tovak::bench::runAbsentLampLineStart(arguments.value(1).toInt());
  const bool faults = arguments.removeAll(QStringLiteral("--faults")) > 0;
  QStringList only;
  for (qsizetype at; (at = arguments.indexOf(QStringLiteral("--only"))) >= 0;) {
    only << arguments.value(at + 1);
    arguments.remove(at, std::min<qsizetype>(2, arguments.size() - at));
  }
  const bool attractLoop = arguments.removeAll(QStringLiteral("--no-attract-loop")) == 0;
  const int wanted = arguments.isEmpty() ? (faults ? 3500 : 10000) : arguments.value(0).toInt();
  if (wanted <= 0 || arguments.size() > 1 || (faults && !attractLoop) || (!only.isEmpty() && !faults))
    return stop(QStringLiteral("usage: kiosk_soak [--no-attract-loop] [TOUCHES] | kiosk_soak --faults [--only KEY]... [TOUCHES]"));
  if (faults) return tovak::bench::runFaultSoak(application.applicationFilePath(), wanted, only);
  return runTourSoak(wanted, attractLoop);
}
