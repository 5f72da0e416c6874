// The kiosk in a real window, driven as a visitor drives it, against the
// demo sales server and a lamp line on TCP: how long after a touch on a floor
// tile the lamp's command reaches the line beyond the half second the
// lighting waits on purpose, and the resident size after the pre-cache and
// after a round of every screen, beside a bare Qt Quick window's; then both
// again with the fleet (FLEET_BROKER) reporting to a broker on loopback.

#include "bench_report.h"
#include "kiosk_rig.h"
#include "memory_breakdown.h"
#include "resident.h"
#include "touch_to_lamp.h"

#include "services/com_port_commands/write_port_command_cubit.h"
#include "support/event_loop.h"
#include "support/mosquitto_broker.h"
#include "svg/plan_drawing.h"

#include <QGuiApplication>
#include <QProcess>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tovak::bench::median;
using tovak::bench::say;

int stop(const QString& why) { return tovak::bench::stopWith("kiosk_bench", why); }

// A bare Qt Quick window (one Rectangle) started with this process's
// platform and renderer: its resident size once it has drawn and settled.
double bareWindowMegabytes() {
  std::vector<double> sizes;
  for (int run = 0; run < 3; ++run) {
    QProcess bare;
    bare.start(QStringLiteral(TOVAK_BARE_WINDOW), {});
    if (!bare.waitForStarted()) return 0;
    tovak::test::spin(3s);
    sizes.push_back(tovak::bench::residentMegabytes(bare.processId()));
    bare.kill();
    bare.waitForFinished();
  }
  return median(sizes);
}

QString ratioLine(const char* name, double kiosk, double bare) {
  return QStringLiteral("ratio %1 = %2 (kiosk %3 MB, bare window %4 MB)")
      .arg(QLatin1String(name))
      .arg(kiosk / bare, 0, 'f', 2)
      .arg(kiosk, 0, 'f', 1)
      .arg(bare, 0, 'f', 1);
}

}  // namespace

int main(int argc, char** argv) {
  tovak::bench::useKioskBenchDefaults();
  QGuiApplication application(argc, argv);
  say(QStringLiteral("load average at start: %1").arg(tovak::bench::loadAverage()));

  // The attract loop after 3 s without a touch, so one round can reach the video page.
  std::unique_ptr<tovak::bench::KioskRig> rig;
  try {
    rig = std::make_unique<tovak::bench::KioskRig>(3);
  } catch (const std::exception& error) {
    return stop(QString::fromUtf8(error.what()));
  }
  tovak::bench::LampLine& line = rig->line;
  tovak::bench::KioskSession& session = rig->session;
  tovak::bench::KioskTour& tour = rig->tour;

  if (!tovak::test::waitUntil([&] { return session.preCacheReady(); }, 60s))
    return stop(QStringLiteral("the pre-cache did not finish within a minute"));
  tovak::test::spin(1s);
  const double afterPreCache = tovak::bench::residentMegabytes();
  const double decoded = session.preCacheDecodedMegabytes();

  // Touch to lamp: ten floor tiles of the first section, one after another.
  if (!tour.goHome() || !session.tap(session.waitFor(QStringLiteral("firstSectionButton"))))
    return stop(QStringLiteral("the main screen is not there: ") + tour.failures().join(QStringLiteral("; ")));
  QString failure;
  const std::vector<double> beyondDelay = tovak::bench::touchToLampBeyondDelay(session, line, 10, failure);
  if (beyondDelay.empty()) return stop(failure);

  // One round of every screen, video page included.
  if (!tour.goHome() || !tour.round(0, true))
    return stop(QStringLiteral("the round failed: ") + tour.failures().join(QStringLiteral("; ")));
  tovak::test::spin(2s);
  const double afterTour = tovak::bench::residentMegabytes();

  const double bare = bareWindowMegabytes();
  if (bare <= 0) return stop(QStringLiteral("the bare window did not start"));

  say(QStringLiteral("touch to lamp byte beyond the %1 ms delay: median %2 ms (min %3, max %4, %5 touches)")
          .arg(tovak::WritePortCommandCubit::kLampDelay.count())
          .arg(median(beyondDelay), 0, 'f', 1)
          .arg(*std::min_element(beyondDelay.begin(), beyondDelay.end()), 0, 'f', 1)
          .arg(*std::max_element(beyondDelay.begin(), beyondDelay.end()), 0, 'f', 1)
          .arg(beyondDelay.size()));
  say(ratioLine("resident_after_precache", afterPreCache, bare));
  say(ratioLine("resident_after_tour", afterTour, bare));
  say(QStringLiteral("decoded pre-cached pictures: %1 MB").arg(decoded, 0, 'f', 1));
  if (const tovak::PlanDrawing* plans = tovak::PlanDrawing::of(session.view().engine()))
    say(QStringLiteral("plan drawings kept after the round: %1, %2 MB")
            .arg(plans->cache().count())
            .arg(static_cast<double>(plans->cache().bytes()) / 1e6, 0, 'f', 1));
  // Where the resident size after the round lies.
  const tovak::bench::MemoryBreakdown breakdown = tovak::bench::memoryBreakdown();
  say(QStringLiteral("after the round: mapped files %1 MB (largest: %2); anonymous %3 MB, of which the heap "
                     "gives out %4 MB and keeps %5 MB free")
          .arg(breakdown.filesMb, 0, 'f', 1)
          .arg(breakdown.largestFiles.join(QStringLiteral(", ")))
          .arg(breakdown.anonymousMb, 0, 'f', 1)
          .arg(breakdown.heapInUseMb, 0, 'f', 1)
          .arg(breakdown.heapFreeMb, 0, 'f', 1));
  QStringList pictures;
  const QMap<QString, double> byPage = session.pictureMegabytesByPage();
  for (auto page = byPage.begin(); page != byPage.end(); ++page)
    pictures << QStringLiteral("%1 %2 MB").arg(page.key()).arg(page.value(), 0, 'f', 1);
  say(QStringLiteral("decoded pictures the pages hold beside the pre-cache: %1")
          .arg(pictures.isEmpty() ? QStringLiteral("none") : pictures.join(QStringLiteral(", "))));

  // The same with the fleet on (FLEET_BROKER, a real broker on loopback with
  // TLS): touch to lamp and the resident size, beside the run above.
  rig.reset();
  const double offMedian = median(beyondDelay);
  const QString fleetFailed = [&]() -> QString {
    try {
      const tovak::test::MosquittoBroker broker;
      tovak::bench::KioskRig fleetRig(3, broker.kioskEnv(QStringLiteral("office-1")));
      if (!tovak::test::waitUntil([&] { return fleetRig.session.preCacheReady(); }, 60s))
        return QStringLiteral("the pre-cache did not finish within a minute (fleet)");
      tovak::test::spin(1s);
      const double fleetAfterPreCache = tovak::bench::residentMegabytes();
      if (!fleetRig.tour.goHome() || !fleetRig.session.tap(fleetRig.session.waitFor(QStringLiteral("firstSectionButton"))))
        return QStringLiteral("the main screen is not there (fleet)");
      QString why;
      const std::vector<double> fleetBeyond = tovak::bench::touchToLampBeyondDelay(fleetRig.session, fleetRig.line, 10, why);
      if (fleetBeyond.empty()) return why;
      if (!fleetRig.tour.goHome() || !fleetRig.tour.round(0, true))
        return QStringLiteral("the round failed (fleet): ") + fleetRig.tour.failures().join(QStringLiteral("; "));
      tovak::test::spin(2s);
      const double fleetAfterTour = tovak::bench::residentMegabytes();
      say(QStringLiteral("ratio touch_to_lamp_with_fleet = %1 (median %2 ms with FLEET_BROKER, %3 ms without)")
              .arg(median(fleetBeyond) / offMedian, 0, 'f', 2)
              .arg(median(fleetBeyond), 0, 'f', 1)
              .arg(offMedian, 0, 'f', 1));
      say(ratioLine("resident_after_precache_with_fleet", fleetAfterPreCache, bare));
      say(ratioLine("resident_after_tour_with_fleet", fleetAfterTour, bare));
      return {};
    } catch (const std::exception& error) {
      return QString::fromUtf8(error.what());
    }
  }();
  if (!fleetFailed.isEmpty()) return stop(fleetFailed);
  say(QStringLiteral("load average at end: %1").arg(tovak::bench::loadAverage()));
  return 0;
}
