// The fleet's outbox after a long outage: a visit log holding ROWS rows the
// broker never had, drained by the kiosk's own fleet code to a real
// mosquitto broker on loopback (TLS, the package's ACL), with the UI event
// loop's longest stall meanwhile and the rows that arrived, each counted once.
//
//   fleet_outbox_bench [--rows N]       50000 unless told
//
// Prints "outbox: N rows in S s, R rows/s, longest UI stall X ms, arrived
// A distinct rows (D repeated)".

#include "bench_report.h"
#include "resident.h"
#include "stall_watch.h"

#include "env/env.h"
#include "services/fleet/fleet.h"
#include "services/visit_log/visit_log.h"
#include "support/event_loop.h"
#include "support/mosquitto_broker.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <set>

namespace {

using namespace std::chrono_literals;
using tovak::bench::say;

int stop(const QString& why) { return tovak::bench::stopWith("fleet_outbox_bench", why); }

}  // namespace

int main(int argc, char** argv) {
  tovak::bench::useKioskBenchDefaults();
  QGuiApplication application(argc, argv);
  int rows = 50000;
  const QStringList arguments = application.arguments();
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--rows")); at >= 0) rows = arguments.value(at + 1).toInt();
  if (rows < 1) return stop(QStringLiteral("usage: fleet_outbox_bench [--rows N]"));
  say(QStringLiteral("load average at start: %1").arg(tovak::bench::loadAverage()));

  try {
    QTemporaryDir dir;
    const tovak::test::MosquittoBroker broker;
    tovak::test::BrokerWatch watch(broker, QStringLiteral("tovak/office-1/visits"));
    auto visitLog = std::make_shared<tovak::VisitLog>(dir.filePath(QStringLiteral("visits.sqlite")));
    for (int row = 0; row < rows; ++row) visitLog->listOpened();
    if (!tovak::test::waitUntil([&] { return visitLog->counts().unsent == rows; }, 120s))
      return stop(QStringLiteral("the backlog was not written"));

    tovak::Env::instance().loadFromText(broker.kioskEnv(QStringLiteral("office-1")), QStringLiteral("bench"));
    std::optional<tovak::FleetConfig> config = tovak::FleetConfig::fromEnvLogged();
    if (!config) return stop(QStringLiteral("the fleet's keys were refused"));
    tovak::Fleet::Parts parts;
    parts.health = [] { return tovak::FleetHealthFacts{}; };
    parts.visitLog = visitLog;
    tovak::Fleet fleet(std::move(*config), std::move(parts));
    tovak::bench::StallWatch stalls;
    QElapsedTimer clock;
    clock.start();
    fleet.start();
    if (!tovak::test::waitUntil([&] { return visitLog->counts().unsent == 0; }, 600s))
      return stop(QStringLiteral("the outbox did not drain within ten minutes"));
    const double seconds = static_cast<double>(clock.elapsed()) / 1000;
    tovak::test::spin(500ms);  // the last batch crossing to the watch

    std::set<std::string> distinct;
    int repeated = 0;
    for (const QByteArray& payload : watch.on(QStringLiteral("tovak/office-1/visits")))
      for (const nlohmann::json& row : nlohmann::json::parse(payload.toStdString()))
        if (!distinct.insert(row["id"].get<std::string>()).second) ++repeated;
    say(QStringLiteral("outbox: %1 rows in %2 s, %3 rows/s, longest UI stall %4 ms, arrived %5 distinct rows (%6 repeated)")
            .arg(rows)
            .arg(seconds, 0, 'f', 1)
            .arg(rows / seconds, 0, 'f', 0)
            .arg(stalls.longestMs(), 0, 'f', 1)
            .arg(distinct.size())
            .arg(repeated));
    fleet.finish();
  } catch (const std::exception& error) {
    return stop(QString::fromUtf8(error.what()));
  }
  say(QStringLiteral("load average at end: %1").arg(tovak::bench::loadAverage()));
  return 0;
}
