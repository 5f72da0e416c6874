// The fleet at scale: N simulated kiosks, each the kiosk's own fleet code
// (Fleet, its visit log as the outbox) with a connection of its own,
// publishing state, health and two visit rows a second to a real mosquitto
// broker on loopback, and `tovakctl fleet collect` storing them.
// For each N: rows stored per second, the delay from a row's recording to
// its storing (which includes the visit log's one-second batch and the
// outbox's five-second look), the collector's processor and memory, and
// whether every row was stored once.
//
//   fleet_bench [--kiosks 10,100,500] [--seconds 60]
//
// The kiosks run in groups of at most kGroupSize, each group a child
// process of this program (fleet_bench --group FIRST COUNT PORT DIR):
// libmosquitto's loop uses select(), which refuses a descriptor above 1023,
// and each kiosk holds three sockets and its visit log's files. A real kiosk
// holds one link, so this limits only the bench. A group says "connected"
// once its kiosks publish, and on "leave" (its standard input) stops its
// visitors, waits until every row is acknowledged and says "recorded N".
//
// The kiosks connect to the broker's password listener (no TLS): making and
// checking hundreds of certificates would measure openssl, not the fleet.

#include "bench_report.h"
#include "resident.h"

#include "services/fleet/fleet.h"
#include "services/visit_log/visit_log.h"
#include "sqlite/sqlite_database.h"
#include "support/event_loop.h"
#include "support/mosquitto_broker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tovak::bench::say;

int stop(const QString& why) { return tovak::bench::stopWith("fleet_bench", why); }

// Seconds of processor a process has used (user and system).
double cpuSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QString line = QString::fromLatin1(stat.readAll());
  const QStringList fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return (fields.value(11).toDouble() + fields.value(12).toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Kiosks per child process: about 6 descriptors each, well below select()'s 1024.
constexpr int kGroupSize = 125;

struct SimulatedKiosk {
  std::shared_ptr<tovak::VisitLog> log;
  std::unique_ptr<tovak::Fleet> fleet;
  QTimer visitor;
};

std::unique_ptr<SimulatedKiosk> startKiosk(const QString& id, int port, const QString& dir) {
  auto kiosk = std::make_unique<SimulatedKiosk>();
  kiosk->log = std::make_shared<tovak::VisitLog>(QDir(dir).filePath(id + QStringLiteral(".sqlite")));
  tovak::FleetConfig config;
  config.host = QStringLiteral("127.0.0.1");
  config.port = port;
  config.tls = false;
  config.id = id;
  config.user = QString::fromLatin1(tovak::test::MosquittoBroker::kUser);
  config.password = QString::fromLatin1(tovak::test::MosquittoBroker::kPassword);
  tovak::Fleet::Parts parts;
  parts.health = [] { return tovak::FleetHealthFacts{}; };
  parts.visitLog = kiosk->log;
  kiosk->fleet = std::make_unique<tovak::Fleet>(config, std::move(parts));
  kiosk->fleet->start();
  kiosk->fleet->ready();
  QObject::connect(&kiosk->visitor, &QTimer::timeout, [log = kiosk->log.get()] { log->listOpened(); });
  kiosk->visitor.start(500);  // two rows a second
  return kiosk;
}

// A child process: kiosks `first` to `first + count - 1`, until told to leave.
int runGroup(int first, int count, int port, const QString& dir) {
  std::vector<std::unique_ptr<SimulatedKiosk>> kiosks;
  for (int at = first; at < first + count; ++at) kiosks.push_back(startKiosk(QStringLiteral("kiosk-%1").arg(at), port, dir));
  say(QStringLiteral("started"));
  // Any line, or the end of the input (the bench gone), means leave.
  bool leave = false;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    leave = true;
    input.setEnabled(false);
  });
  tovak::test::waitUntil([&] { return leave; }, 24h);

  // The visitors leave; every row acknowledged, then all of them counted.
  for (auto& kiosk : kiosks) kiosk->visitor.stop();
  tovak::test::spin(1500ms);
  long long recorded = 0;
  const bool drained = tovak::test::waitUntil([&] {
    recorded = 0;
    for (auto& kiosk : kiosks) {
      const tovak::VisitLog::Counts counts = kiosk->log->counts();
      if (counts.unsent > 0) return false;
      recorded += counts.rows;
    }
    return true;
  }, 300s);
  for (auto& kiosk : kiosks) kiosk->fleet->finish();
  say(drained ? QStringLiteral("recorded %1").arg(recorded) : QStringLiteral("undrained"));
  return drained ? 0 : 1;
}

// The group's next line; empty when it ended or said nothing in time.
QString lineFrom(QProcess& group, std::chrono::milliseconds timeout) {
  tovak::test::waitUntil([&] { return group.canReadLine() || group.state() == QProcess::NotRunning; }, timeout);
  return group.canReadLine() ? QString::fromUtf8(group.readLine()).trimmed() : QString();
}

QString measure(int count, int seconds, const tovak::test::MosquittoBroker& broker, const QTemporaryDir& dir) {
  const QString collection = dir.filePath(QStringLiteral("collected-%1.sqlite").arg(count));
  QFile env(dir.filePath(QStringLiteral("staff-%1.env").arg(count)));
  env.open(QIODevice::WriteOnly);
  env.write(QStringLiteral("FLEET_BROKER=mqtt://127.0.0.1:%1\nFLEET_ID=collector-%2\nFLEET_USER=%3\nFLEET_PASSWORD_FILE=%4\n")
                .arg(broker.passwordPort())
                .arg(count)
                .arg(tovak::test::MosquittoBroker::kUser, dir.filePath(QStringLiteral("password")))
                .toUtf8());
  env.close();
  QProcess collector;
  collector.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  collector.start(QStringLiteral(TOVAKCTL), {"--env", env.fileName(), "fleet", "collect", collection});
  if (!collector.waitForStarted()) return QStringLiteral("the collector did not start");
  tovak::test::spin(1s);

  const QString logs = dir.filePath(QStringLiteral("kiosks-%1").arg(count));
  QDir().mkpath(logs);
  std::vector<std::unique_ptr<QProcess>> groups;
  for (int first = 0; first < count; first += kGroupSize) {
    auto group = std::make_unique<QProcess>();
    group->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    group->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--group"), QString::number(first), QString::number(std::min(kGroupSize, count - first)),
                  QString::number(broker.passwordPort()), logs});
    groups.push_back(std::move(group));
  }
  for (auto& group : groups)
    if (lineFrom(*group, 60s) != QStringLiteral("started")) return QStringLiteral("a group of kiosks did not start");
  const auto stored = [&] {
    try {
      tovak::SqliteDatabase db(collection, tovak::SqliteDatabase::Mode::ReadOnly);
      return db.single("SELECT count(*) FROM collected_visits").toLongLong();
    } catch (const std::exception&) {
      return 0ll;
    }
  };
  // Past the start (connections, first batches), then the measured window.
  tovak::test::spin(10s);
  const long long storedBefore = stored();
  const double cpuBefore = cpuSeconds(collector.processId());
  tovak::test::spin(std::chrono::seconds(seconds));
  const long long storedAfter = stored();
  const double cpu = cpuSeconds(collector.processId()) - cpuBefore;
  const double residentMb = tovak::bench::residentMegabytes(collector.processId());

  for (auto& group : groups) group->write("leave\n");
  long long recorded = 0;
  for (auto& group : groups) {
    const QString said = lineFrom(*group, 330s);
    if (!said.startsWith(QStringLiteral("recorded "))) return QStringLiteral("a group's outboxes did not drain");
    recorded += said.section(QLatin1Char(' '), 1).toLongLong();
    group->waitForFinished(30000);
  }
  tovak::test::waitUntil([&] { return stored() >= recorded; }, 60s);
  std::vector<double> delays;
  long long distinct = 0, total = 0;
  {
    tovak::SqliteDatabase db(collection, tovak::SqliteDatabase::Mode::ReadOnly);
    tovak::SqliteStatement select = db.prepare("SELECT stored_at_ms - at_ms FROM collected_visits");
    while (select.step()) delays.push_back(static_cast<double>(select.integer(0)));
    total = db.single("SELECT count(*) FROM collected_visits").toLongLong();
    distinct = db.single("SELECT count(DISTINCT row_id) FROM collected_visits").toLongLong();
  }
  std::sort(delays.begin(), delays.end());
  collector.terminate();
  collector.waitForFinished(10000);
  say(QStringLiteral("fleet of %1: %2 rows stored a second (asked: %3), delay recorded to stored median %4 s, "
                     "95th %5 s; collector %6 of a core, %7 MB resident; recorded %8, stored %9 (%10 distinct)")
          .arg(count)
          .arg(static_cast<double>(storedAfter - storedBefore) / seconds, 0, 'f', 0)
          .arg(count * 2)
          .arg(delays.empty() ? 0 : delays[delays.size() / 2] / 1000, 0, 'f', 1)
          .arg(delays.empty() ? 0 : delays[delays.size() * 95 / 100] / 1000, 0, 'f', 1)
          .arg(cpu / seconds, 0, 'f', 2)
          .arg(residentMb, 0, 'f', 1)
          .arg(recorded)
          .arg(total)
          .arg(distinct));
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  tovak::bench::useKioskBenchDefaults();
  QGuiApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--group")); at >= 0)
    return runGroup(arguments.value(at + 1).toInt(), arguments.value(at + 2).toInt(), arguments.value(at + 3).toInt(),
                    arguments.value(at + 4));
  QList<int> counts{10, 100, 500};
  int seconds = 60;
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--kiosks")); at >= 0) {
    counts.clear();
    for (const QString& each : arguments.value(at + 1).split(',')) counts << each.toInt();
  }
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--seconds")); at >= 0) seconds = arguments.value(at + 1).toInt();
  if (counts.isEmpty() || seconds < 1) return stop(QStringLiteral("usage: fleet_bench [--kiosks 10,100,500] [--seconds 60]"));
  say(QStringLiteral("load average at start: %1").arg(tovak::bench::loadAverage()));
  // Five hundred connections: more than the default 1024 descriptors for the
  // broker this process starts.
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &files);
  try {
    QTemporaryDir dir;
    const tovak::test::MosquittoBroker broker(QStringList{});
    QFile password(dir.filePath(QStringLiteral("password")));
    password.open(QIODevice::WriteOnly);
    password.write(tovak::test::MosquittoBroker::kPassword);
    password.close();
    password.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const int count : counts)
      if (const QString failed = measure(count, seconds, broker, dir); !failed.isEmpty()) return stop(failed);
  } catch (const std::exception& error) {
    return stop(QString::fromUtf8(error.what()));
  }
  say(QStringLiteral("load average at end: %1").arg(tovak::bench::loadAverage()));
  return 0;
}
