/*
 * Runs the kiosk against its own demo sales server, lamp line and small disk, breaks one of them
 * at a time, and measures how long the kiosk takes to work again. One rig lives through the whole
 * run, and each round goes through a normal tour round, bringOn, recovery and the bookkeeping, in
 * that order. Every measured time counts from the moment stored in FaultRun, so that must be taken
 * after the fault is lifted. The lamp outages gathered on the way are handed to the final line
 * check, which needs them to excuse dropped commands. Starts without a lamp peer run as child
 * processes, whose printed line is parsed here.
 */
#include "fault_soak.h"

#include "bench_report.h"
#include "faults.h"
#include "kiosk_session.h"
#include "kiosk_tour.h"
#include "lamp_line.h"
#include "resident_samples.h"

#include "services/com_port_commands/lamp_numbers.h"
#include "services/visit_log/visit_table.h"
#include "sqlite/sqlite_database.h"

#include "support/demo_server_process.h"
#include "support/event_loop.h"
#include "support/fault_proxy.h"
#include "support/tmpfs_mount.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tovak::bench {
namespace {

using namespace std::chrono_literals;

// Touches between two samples of the resident size.
constexpr int kSampleEvery = 500;
// Each fault kind at least this often.
constexpr int kEachFault = 3;
// Longest wait for a page and, separately, for its lamp byte, so one turn of floorWorks can spend
// about twice this.
constexpr auto kProbeWait = 3s;
constexpr auto kFidgetPace = 700ms;
// How many child processes are started, and how long each leaves the lamp line without a peer.
constexpr int kAbsentStarts = 3;
constexpr int kAbsentSeconds = 5;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// When the command reached the line after `since`, if it did.
std::optional<Clock::time_point> arrival(const LampLine& line, const QByteArray& command, Clock::time_point since) {
  for (const LampLine::Chunk& chunk : line.chunks())
    if (chunk.at >= since && chunk.bytes.contains(command)) return chunk.at;
  return std::nullopt;
}

// The next touches until one works fully: a section's card with the floor's
// tile (its data came), and the tile's lamp byte on the line.
std::optional<Clock::time_point> floorWorks(KioskTour& tour, KioskSession& session, const LampLine& line, int round,
                                            Clock::time_point deadline) {
  // Alternates the two sections and walks the floors 2 to 16, so consecutive turns ask for
  // different lamps. With round 3, turn 0 takes floor 5 and turn 14 takes 2 + 17 % 15 = 4. The
  // deadline is checked only between turns, so the last turn may run past it.
  for (int turn = 0; Clock::now() < deadline; ++turn) {
    if (!tour.goHome()) return std::nullopt;
    const bool first = turn % 2 == 0;
    const int floor = 2 + (round + turn) % 15;
    // A page that did not come with its data is no recovery; the next turn tries another floor.
    if (!tour.touchFloor(first, floor, kProbeWait)) continue;
    // Only bytes from this touch on count. The same lamp may have been lit in an earlier round,
    // and that old chunk would otherwise pass for a recovery.
    const Clock::time_point touched = session.lastTouch();
    const QByteArray command =
        QStringLiteral("F%1C1;\n").arg(lamps::floorLamp(first ? Sections::first : Sections::second, floor)).toLatin1();
    std::optional<Clock::time_point> arrived;
    // The assignment inside the condition keeps the arrival time found by the last poll, so it
    // need not be searched for again.
    test::waitUntil([&] { return (arrived = arrival(line, command, touched)).has_value(); }, kProbeWait);
    if (arrived) return arrived;
  }
  return std::nullopt;
}

// The kiosk with its peers, the sales server behind a proxy that brings on
// its faults and the visit log on a small disk of its own.
struct FaultRig {
  // Members are built in the order they are declared, not the order written here: the proxy needs
  // the server's port, and the session needs the proxy's address, the line's name and the mounted
  // disk. Without a mounted disk the session gets an empty extra setting instead of a log path.
  FaultRig()
      : proxy(demoPort(demo)),
        disk(16 * 1024 * 1024, false),
        session(proxy.baseUrl(), line.name(), 0,
                disk.mounted() ? QStringLiteral("VISIT_LOG=%1\n").arg(visitLogPath()) : QString()),
        tour(session) {}

  QString visitLogPath() const { return disk.filePath(QStringLiteral("visits.sqlite")); }

  // Rows written with a time from `sinceMs` on.
  int rowsSince(qint64 sinceMs) const {
    // Opened afresh and read-only for each query, so the bench holds no connection of its own
    // between polls.
    try {
      SqliteDatabase db(visitLogPath(), SqliteDatabase::Mode::ReadOnly);
      const std::vector<VisitRow> rows = visit_table::read(db);
      return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const VisitRow& row) { return row.atMs >= sinceMs; }));
    } catch (const std::exception&) {
      // A database that cannot be opened or read yet counts as no rows, so recovery simply asks
      // again until its deadline.
      return 0;
    }
  }

  static int demoPort(const test::DemoServerProcess& server) {
    // Throwing here stops the rig before a proxy is built in front of a server that is not there;
    // runFaultSoak turns it into an error exit.
    if (server.baseUrl().isEmpty()) throw std::runtime_error("the demo sales server did not start");
    return QUrl(server.baseUrl()).port();
  }

  // Keep this order: destruction runs backwards, so the tour and the session go before the line,
  // disk, proxy and server they use.
  test::DemoServerProcess demo;
  test::FaultProxy proxy;
  test::TmpfsMount disk;
  LampLine line;
  KioskSession session;
  KioskTour tour;
};

// One fault brought on, the visitor going on meanwhile, and taken away;
// gives when it ended and, for the lamp line, the outage's start.
struct FaultRun {
  Clock::time_point ended;
  // Set for LampLineDropped alone; runFaultSoak records an outage only when it holds a value.
  std::optional<Clock::time_point> lineGone;
  qint64 endedMs = 0;  // on the wall clock, as the visit log stamps its rows
};

FaultRun bringOn(FaultRig& rig, const FaultPlan& plan, int round) {
  using Fault = test::FaultProxy::Fault;
  FaultRun run;
  // Sets the fault, lets the visitor go on for the plan's duration, then clears it, so the proxy
  // is back to normal before the end is stamped.
  const auto serverFault = [&](Fault fault, std::chrono::milliseconds step) {
    rig.proxy.set(fault, step);
    rig.tour.fidget(round, plan.duration, kFidgetPace);
    rig.proxy.set(Fault::None);
  };
  switch (plan.kind) {
    case FaultKind::ServerRefusing: serverFault(Fault::Refuse, 1s); break;
    case FaultKind::ServerFailing: serverFault(Fault::Fail, 1s); break;
    case FaultKind::ServerSilent: serverFault(Fault::Silent, 1s); break;
    case FaultKind::ServerSlow: serverFault(Fault::Slow, 4s); break;
    case FaultKind::LampLineDropped:
      // Stamped before the peer leaves, so that commands lost at the very edge fall inside the
      // outage.
      run.lineGone = Clock::now();
      rig.line.goAway();
      rig.tour.fidget(round, plan.duration, kFidgetPace);
      rig.line.comeBack();
      break;
    case FaultKind::RendererKilled: {
      // Killed again and again while the visitor opens cards: idle and while drawing.
      QTimer killer;
      QObject::connect(&killer, &QTimer::timeout, [] { killPlanRenderers(); });
      killer.start(300ms);
      const Clock::time_point end = Clock::now() + plan.duration;
      for (int turn = 0; Clock::now() < end; ++turn) rig.tour.cardPlanDrawn(turn % 2 == 0, round + turn, 2s);
      killer.stop();
      // One last kill after the timer has stopped, so recovery begins with the renderers just
      // killed and not with one that came up since the last tick.
      killPlanRenderers();
      break;
    }
    case FaultKind::VisitLogDiskFull:
      rig.disk.fill();
      rig.tour.fidget(round, plan.duration, kFidgetPace);
      rig.disk.free();
      break;
  }
  // Both clocks are read after the fault is lifted: the first for measuring durations, the second
  // for comparing with the rows of the visit log.
  run.ended = Clock::now();
  run.endedMs = QDateTime::currentMSecsSinceEpoch();
  return run;
}

// When the next touch after the fault's end worked fully.
std::optional<Clock::time_point> recovery(FaultRig& rig, const FaultPlan& plan, const FaultRun& run, int round) {
  // Watches 10 s past the limit, so a late recovery still gets its time printed. With a limit of
  // 20 s, one at 24 s is returned here, and runFaultSoak then counts it as failed.
  const Clock::time_point deadline = run.ended + plan.recoveryLimit + 10s;
  switch (plan.kind) {
    case FaultKind::RendererKilled:
      for (int turn = 0; Clock::now() < deadline; ++turn)
        if (auto drawn = rig.tour.cardPlanDrawn(turn % 2 == 0, round + turn, 10s)) return drawn;
      return std::nullopt;
    case FaultKind::VisitLogDiskFull:
      // A touch every second and a half until its row is in the database.
      for (int turn = 0; Clock::now() < deadline; ++turn) {
        rig.tour.goHome();
        // The results of both calls are ignored: here only the row in the database decides.
        rig.tour.touchFloor(turn % 2 == 0, 2 + (round + turn) % 15, kProbeWait);
        test::spin(1500ms);
        // Rows stamped before the fault's end do not count. The time returned is that of the poll,
        // so it includes the 1.5 s pause.
        if (rig.rowsSince(run.endedMs) > 0) return Clock::now();
      }
      return std::nullopt;
    default:
      return floorWorks(rig.tour, rig.session, rig.line, round, deadline);
  }
}

// Seconds of the rounds healed within the limit, and the number of the others; together they give
// how often the fault was tried.
struct Recoveries {
  std::vector<double> seconds;
  int failed = 0;
};

// Every row's name must have an entry in limits, as the lookup throws on a missing one.
void printTable(const std::vector<std::pair<QString, Recoveries>>& rows, const std::map<QString, double>& limits) {
  say(QStringLiteral("%1 %2 %3 %4 %5 %6")
          .arg(QStringLiteral("fault"), -42)
          .arg(QStringLiteral("times"), 6)
          .arg(QStringLiteral("healed"), 7)
          .arg(QStringLiteral("median s"), 9)
          .arg(QStringLiteral("worst s"), 8)
          .arg(QStringLiteral("limit s"), 8));
  // Taken by value, so sorting leaves the caller's rows in the order they were measured.
  for (auto [name, recoveries] : rows) {
    std::sort(recoveries.seconds.begin(), recoveries.seconds.end());
    const std::size_t healed = recoveries.seconds.size();
    // The upper of the two middle values for an even count: of four sorted times, the third. With
    // nothing healed, median and worst print as 0, and the healed column tells that apart from an
    // instant recovery.
    const double median = healed ? recoveries.seconds[healed / 2] : 0;
    const double worst = healed ? recoveries.seconds.back() : 0;
    say(QStringLiteral("%1 %2 %3 %4 %5 %6")
            .arg(name, -42)
            .arg(static_cast<int>(healed) + recoveries.failed, 6)
            .arg(static_cast<int>(healed), 7)
            .arg(median, 9, 'f', 1)
            .arg(worst, 8, 'f', 1)
            .arg(limits.at(name), 8, 'f', 0));
  }
}

// The fresh starts with the lamp line absent, each a program of its own.
Recoveries absentLineStarts(const QString& program) {
  Recoveries recoveries;
  // Must match the text runAbsentLampLineStart prints on success; its failure text, "not
  // recovered", does not match.
  static const QRegularExpression line(QStringLiteral("recovered after ([0-9.]+) s"));
  for (int start = 0; start < kAbsentStarts; ++start) {
    QProcess child;
    // The child's complaints go straight to this program's error output, while its standard output
    // is kept for parsing.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {QStringLiteral("--lamp-absent-at-start"), QString::number(kAbsentSeconds)});
    child.waitForFinished(120'000);
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(child.readAllStandardOutput()));
    if (child.exitCode() == 0 && match.hasMatch())
      recoveries.seconds.push_back(match.captured(1).toDouble());
    else
      ++recoveries.failed;
  }
  return recoveries;
}

}  // namespace

int runFaultSoak(const QString& program, int touches, const QStringList& only) {
  say(QStringLiteral("load average at start: %1").arg(loadAverage()));
  std::unique_ptr<FaultRig> rig;
  try {
    rig = std::make_unique<FaultRig>();
  } catch (const std::exception& error) {
    return stopWith("kiosk_soak", QString::fromUtf8(error.what()));
  }
  if (!rig->disk.mounted()) say(QStringLiteral("no small disk could be mounted (needs root): the visit log's fault is left out"));
  std::vector<FaultPlan> rotation;
  std::map<QString, double> limits;
  for (const FaultPlan& plan : faultRotation()) {
    // A plan left out here is missing from the rounds, the table and the verdict alike.
    if (plan.kind == FaultKind::VisitLogDiskFull && !rig->disk.mounted()) continue;
    if (!only.isEmpty() && !only.contains(QString::fromLatin1(plan.key))) continue;
    rotation.push_back(plan);
    limits[QString::fromLatin1(plan.name)] = std::chrono::duration<double>(plan.recoveryLimit).count();
  }

  KioskTour& tour = rig->tour;
  KioskSession& session = rig->session;
  if (!tour.goHome()) return stopWith("kiosk_soak", tour.failures().join(QStringLiteral("; ")));
  ResidentSamples resident(kWarmUpTouches);
  std::map<QString, Recoveries> recoveries;
  std::vector<LineOutage> outages;
  QElapsedTimer clock;
  clock.start();
  int nextSample = 0;
  bool ok = true;
  const auto everyFaultEnough = [&] {
    return std::all_of(rotation.begin(), rotation.end(), [&](const FaultPlan& plan) {
      // Failed recoveries count as tries too; otherwise a fault that never heals would keep the
      // soak running for ever.
      return recoveries[QString::fromLatin1(plan.name)].seconds.size() +
                 static_cast<std::size_t>(recoveries[QString::fromLatin1(plan.name)].failed) >= kEachFault;
    });
  };
  // Goes on until both the touches and the tries per fault are reached. With all seven faults in
  // the rotation that means at least 21 rounds, however few touches were asked for.
  for (int round = 0; ok && (session.touches() < touches || !everyFaultEnough()); ++round) {
    if (!tour.round(round, false)) {
      ok = false;
      break;
    }
    const FaultPlan& plan = rotation[static_cast<std::size_t>(round) % rotation.size()];
    const QString name = QString::fromLatin1(plan.name);
    say(QStringLiteral("%1 s, %2 touches: %3 for %4 s")
            .arg(clock.elapsed() / 1000.0, 0, 'f', 1)
            .arg(session.touches())
            .arg(name)
            .arg(plan.duration.count() / 1000));
    // The last connection seen before the fault, so that chunks of a later one can be told from it
    // below.
    const int connectionsBefore = rig->line.chunks().empty() ? 0 : rig->line.chunks().back().connection;
    const FaultRun run = bringOn(*rig, plan, round);
    say(QStringLiteral("%1 s: the fault ended").arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    const std::optional<Clock::time_point> healed = recovery(*rig, plan, run, round);
    if (run.lineGone) {
      // The outage lasts until the kiosk's first bytes on its new connection.
      Clock::time_point back = Clock::now();
      for (const LampLine::Chunk& chunk : rig->line.chunks())
        if (chunk.connection > connectionsBefore) {
          back = chunk.at;
          break;
        }
      outages.push_back({*run.lineGone, back});
    }
    Recoveries& kind = recoveries[name];
    // The limit is applied here, not in recovery, which waits longer.
    if (healed && *healed - run.ended <= plan.recoveryLimit) {
      kind.seconds.push_back(std::max(0.0, secondsBetween(run.ended, *healed)));
    } else {
      ++kind.failed;
      say(QStringLiteral("%1: not healed within %2 s").arg(name).arg(limits[name], 0, 'f', 0));
    }
    say(QStringLiteral("round %1, %2 touches, %3 s: %4, healed after %5")
            .arg(round)
            .arg(session.touches())
            .arg(clock.elapsed() / 1000)
            .arg(name)
            .arg(healed ? QStringLiteral("%1 s").arg(secondsBetween(run.ended, *healed), 0, 'f', 1) : QStringLiteral("-")));
    if (!tour.goHome()) ok = false;
    if (session.touches() >= nextSample) {
      say(QStringLiteral("%1 touches: resident %2 MB").arg(session.touches()).arg(resident.take(session.touches()), 0, 'f', 1));
      // Moves to the next multiple of the step above the present count, whatever a round added: at
      // 730 touches, (1 + 1) * 500 = 1000.
      nextSample = (session.touches() / kSampleEvery + 1) * kSampleEvery;
    }
  }
  // The last lamp commands are still waiting out their delay.
  test::spin(1500ms);

  const QString absentName = QStringLiteral("lamp peer absent at start (fresh starts)");
  std::vector<std::pair<QString, Recoveries>> rows;
  // Follows the rotation's order; the map would give the names alphabetically.
  for (const FaultPlan& plan : rotation) rows.emplace_back(QString::fromLatin1(plan.name), recoveries[QString::fromLatin1(plan.name)]);
  if (only.isEmpty()) {
    rows.emplace_back(absentName, absentLineStarts(program));
    limits[absentName] = std::chrono::duration<double>(faultRotation().front().recoveryLimit).count();
  }
  say(QString());
  printTable(rows, limits);
  say(QString());

  const LineCheck line = tour.checkLine(rig->line.chunks(), outages);
  say(QStringLiteral("lamp line: %1 lamp and %2 all-off commands came, %3 and %4 dropped by %5 outages, %6 times the "
                     "model set again")
          .arg(line.lamps)
          .arg(line.allOffs)
          .arg(line.droppedLamps)
          .arg(line.droppedAllOffs)
          .arg(outages.size())
          .arg(line.restores));
  for (const QString& problem : line.problems) say(QStringLiteral("lamp line problem: ") + problem);
  if (line.problems.isEmpty()) say(QStringLiteral("lamp line: every command whole, in order, none early"));
  const QString trend = resident.summary();
  if (!trend.isEmpty()) say(trend);
  const std::optional<double> growth = resident.trendPercent();
  say(QStringLiteral("%1 touches, %2 s; load average at end: %3").arg(session.touches()).arg(clock.elapsed() / 1000).arg(loadAverage()));
  for (const QString& failure : tour.failures()) say(QStringLiteral("round failed: ") + failure);

  const bool allHealed = std::all_of(rows.begin(), rows.end(), [](const auto& row) { return row.second.failed == 0; });
  // No trend at all passes as flat; otherwise growth must stay below 2 percent.
  const bool flat = !growth || *growth < 2.0;
  return ok && allHealed && line.problems.isEmpty() && flat ? 0 : 1;
}

int runAbsentLampLineStart(int absentSeconds) {
  try {
    // Built without its peer but before the session, which needs the line's name for its settings.
    LampLine line(false);
    test::DemoServerProcess demo;
    if (demo.baseUrl().isEmpty()) return stopWith("kiosk_soak", QStringLiteral("the demo sales server did not start"));
    KioskSession session(demo.baseUrl(), line.name(), 0);
    KioskTour tour(session);
    // The visitor touches floors while nobody listens on the line: the link
    // opens it at the first lamp, finds nobody, and keeps trying.
    tour.fidget(0, std::chrono::seconds(absentSeconds), kFidgetPace);
    line.comeBack();
    // The clock starts once the peer is back, so the absent time is not part of the result.
    const Clock::time_point back = Clock::now();
    const std::optional<Clock::time_point> healed = floorWorks(tour, session, line, 1, back + 40s);
    if (!healed) {
      say(QStringLiteral("lamp line absent at start: not recovered"));
      return 1;
    }
    say(QStringLiteral("lamp line absent at start: recovered after %1 s").arg(secondsBetween(back, *healed), 0, 'f', 2));
    return 0;
  } catch (const std::exception& error) {
    return stopWith("kiosk_soak", QString::fromUtf8(error.what()));
  }
}

}  // namespace tovak::bench
