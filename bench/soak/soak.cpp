// The kiosk left to a visitor who never stops: rounds of every screen in a
// real window against the demo sales server and a lamp line on TCP, until
// the touches reach the count asked for. The resident size and the depth of
// the page stack are sampled every 500 touches; at the end every command that
// reached the line is checked (whole, in the order asked for, none before its
// time).
//
//   kiosk_soak [--no-attract-loop] [TOUCHES]
//     TOUCHES             default 10000; non-zero when a round or the line check fails
//     --no-attract-loop   a busy day: nobody leaves the screen alone, so the attract
//                         loop, which replaces every page, never comes; each round
//                         ends at the main screen through the menu instead

#include "bench_report.h"
#include "kiosk_rig.h"
#include "resident.h"

#include "support/event_loop.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

using tovak::bench::say;

int stop(const QString& why) { return tovak::bench::stopWith("kiosk_soak", why); }

// Samples before this many touches are the warm-up: caches fill, and the
// rounds, which vary floors, outlines, filters and cards, have met every
// floor plan of both sections and every list choice (some 45 rounds).
constexpr int kWarmUpTouches = 2000;
constexpr int kSampleEvery = 500;

}  // namespace

int main(int argc, char** argv) {
  tovak::bench::useKioskBenchDefaults();
  QGuiApplication application(argc, argv);
  int wanted = 10000;
  bool attractLoop = true;
  for (const QString& argument : application.arguments().mid(1)) {
    if (argument == QLatin1String("--no-attract-loop"))
      attractLoop = false;
    else
      wanted = argument.toInt();
  }
  if (wanted <= 0) return stop(QStringLiteral("usage: kiosk_soak [--no-attract-loop] [TOUCHES]"));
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
  std::vector<std::pair<int, double>> samples;  // touches, megabytes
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
      samples.emplace_back(session.touches(), tovak::bench::residentMegabytes());
      say(QStringLiteral("%1 touches, %2 rounds, %3 s: resident %4 MB, %5 pages in the stack (at most %6 so far)")
              .arg(session.touches())
              .arg(rounds)
              .arg(clock.elapsed() / 1000)
              .arg(samples.back().second, 0, 'f', 1)
              .arg(session.routeNames().size())
              .arg(session.deepestStack()));
      nextSample = (session.touches() / kSampleEvery + 1) * kSampleEvery;
    }
  }
  // The last lamp commands are still waiting out their delay.
  tovak::test::spin(1500ms);

  const QStringList lineProblems = tour.checkLine(line.chunks());
  say(QStringLiteral("lamp line: %1 lamp commands and %2 all-off commands asked for, %3 bytes received")
          .arg(tour.expectedLamps().size())
          .arg(tour.expectedAllOff())
          .arg(line.received().size()));
  for (const QString& problem : lineProblems) say(QStringLiteral("lamp line problem: ") + problem);
  if (lineProblems.isEmpty()) say(QStringLiteral("lamp line: every command whole, in order, none early"));

  // After the warm-up: the first sample against the last, and the straight
  // line through all of them, since single samples swing by a few megabytes
  // with the allocator's arenas.
  std::vector<std::pair<double, double>> warm;
  for (const auto& [touches, megabytes] : samples)
    if (touches >= kWarmUpTouches) warm.emplace_back(touches, megabytes);
  if (warm.size() >= 2) {
    double meanX = 0, meanY = 0;
    for (const auto& [x, y] : warm) meanX += x / warm.size(), meanY += y / warm.size();
    double covariance = 0, variance = 0;
    for (const auto& [x, y] : warm) covariance += (x - meanX) * (y - meanY), variance += (x - meanX) * (x - meanX);
    const double slope = covariance / variance;  // megabytes per touch
    const double span = warm.back().first - warm.front().first;
    say(QStringLiteral("resident after warm-up (%1 touches): %2 MB, at the end %3 MB (%4 %); "
                       "trend %5 MB per 1000 touches, %6 % over the %7 touches after warm-up")
            .arg(kWarmUpTouches)
            .arg(warm.front().second, 0, 'f', 1)
            .arg(warm.back().second, 0, 'f', 1)
            .arg((warm.back().second - warm.front().second) / warm.front().second * 100, 0, 'f', 2)
            .arg(slope * 1000, 0, 'f', 2)
            .arg(slope * span / warm.front().second * 100, 0, 'f', 2)
            .arg(span, 0, 'f', 0));
  }
  say(QStringLiteral("%1 touches in %2 rounds, %3 s, at most %4 pages in the stack; load average at end: %5")
          .arg(session.touches())
          .arg(rounds)
          .arg(clock.elapsed() / 1000)
          .arg(session.deepestStack())
          .arg(tovak::bench::loadAverage()));
  for (const QString& failure : tour.failures()) say(QStringLiteral("round failed: ") + failure);
  return ok && lineProblems.isEmpty() ? 0 : 1;
}
