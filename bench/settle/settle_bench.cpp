// How long a touch takes to become the finished next screen: for every
// screen change of the visitor's tour, from the touch to the last frame
// before the screen stops changing (see SettleWatch; a plan view is finished
// once its plan is on screen), with the UI thread's longest stall in
// between; beside the floor, a bare Qt Quick window where a touch changes
// one rectangle's colour, measured the same way in this run. Every run has
// the gallery (GALLERY), whose changes are part of the tour. The tour runs:
//  - "no store": as the kiosk is configured by default (no plans kept);
//  - "fleet": as the first, with the fleet (FLEET_BROKER) reporting to a
//    mosquitto broker on loopback;
//  - "warm store": with PLANS_AHEAD and a store warmed beforehand with
//    every plan of the demo;
//  - "answers ahead": as the demo is configured, with the store warmed and
//    ANSWERS_AHEAD, its answers kept from nothing;
//  - "warm store, 300 ms" and "answers ahead, 300 ms": the two before with
//    a sales server that waits 300 ms before each answer, as one across the
//    internet costs.
//
//   settle_bench [--rounds N]        five rounds unless told
//   settle_bench --latency MS        "answers ahead" alone, at that latency
//
// One line per change and run: "settled NAME (RUN): median X ms, worst Y ms,
// ratio R to the floor, longest stall S ms", over the rounds after a change's
// first (the stall is the worst of them); the first time each change is made
// in a run comes apart: "first NAME (RUN): X ms, longest stall S ms".

#include "bench_report.h"
#include "kiosk_rig.h"
#include "memory_breakdown.h"
#include "resident.h"
#include "settle_watch.h"

#include "services/converter_svg_to_png/plan_drawing_options.h"
#include "services/plans_ahead/plan_walk.h"
#include "tovak_app.h"
#include "widgets/plan_boxes.h"

#include "support/event_loop.h"
#include "support/mosquitto_broker.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tovak::bench::Clock;
using tovak::bench::say;
using tovak::bench::SettleWatch;

constexpr int kFloorTouches = 10;
// What a round trip to a sales server across the internet costs.
constexpr int kFarMs = 300;

double ms(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

struct Samples {
  std::vector<double> settled;
  std::vector<double> stalls;
  double median() const {
    std::vector<double> sorted = settled;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
  double worst() const { return *std::max_element(settled.begin(), settled.end()); }
  double worstStall() const { return *std::max_element(stalls.begin(), stalls.end()); }
};

// Every screen change of the tour, settled and timed.
class ChangeRecorder final : public tovak::bench::KioskTour::Changes {
 public:
  ChangeRecorder(tovak::bench::KioskSession& session, SettleWatch& watch) : session_(session), watch_(watch) {}

  void changed(const QString& name, Clock::time_point touched) override {
    QQuickItem* content = session_.view().contentItem();
    const auto settled = watch_.settled(touched, [content] { return SettleWatch::nothingLoading(content); });
    if (!settled) {
      failures_ << name + QStringLiteral(" never settled");
      return;
    }
    record(name, touched, *settled);
  }

  void attractLoop(Clock::time_point at, const std::function<bool()>& playing) override {
    const auto shown = watch_.firstFrameShowing(playing);
    if (!shown) {
      failures_ << QStringLiteral("the attract loop's video never showed a frame");
      return;
    }
    record(QStringLiteral("video_start"), at, *shown);
  }

  const std::map<QString, Samples>& samples() const { return samples_; }
  const std::map<QString, Samples>& firsts() const { return firsts_; }
  const QStringList& failures() const { return failures_; }
  std::vector<QString> order() const { return order_; }

 private:
  void record(const QString& name, Clock::time_point from, Clock::time_point to) {
    // The first time a change is made comes apart: nothing of it was kept.
    const bool first = !firsts_.count(name);
    if (first) order_.push_back(name);
    Samples& samples = first ? firsts_[name] : samples_[name];
    samples.settled.push_back(ms(to - from));
    samples.stalls.push_back(watch_.longestStallMs(from, to));
    // TOVAK_SETTLE_TRACE=1: each change's frames, for finding what it waits for.
    if (qEnvironmentVariableIsSet("TOVAK_SETTLE_TRACE")) {
      QStringList offsets;
      for (const Clock::time_point frame : watch_.frames(from, to)) offsets << QString::number(ms(frame - from), 'f', 0);
      const tovak::bench::MemoryBreakdown memory = tovak::bench::memoryBreakdown(3);
      say(QStringLiteral("trace %1: frames at %2 ms; longest stall %3 ms; resident %4 MB (files %5 MB, anonymous %6 MB, "
                         "heap in use %7 MB, free %8 MB)")
              .arg(name, offsets.join(QStringLiteral(", ")))
              .arg(samples.stalls.back(), 0, 'f', 1)
              .arg(tovak::bench::residentMegabytes(), 0, 'f', 1)
              .arg(memory.filesMb, 0, 'f', 1)
              .arg(memory.anonymousMb, 0, 'f', 1)
              .arg(memory.heapInUseMb, 0, 'f', 1)
              .arg(memory.heapFreeMb, 0, 'f', 1));
    }
  }

  tovak::bench::KioskSession& session_;
  SettleWatch& watch_;
  std::map<QString, Samples> samples_;
  std::map<QString, Samples> firsts_;
  std::vector<QString> order_;
  QStringList failures_;
};

// The floor: touches on a bare window's rectangle, settled the same way.
std::optional<Samples> floorSamples() {
  QQuickView view;
  view.setSource(QUrl(QStringLiteral("qrc:/settle/BareTouchWindow.qml")));
  view.show();
  if (!view.rootObject() || !QTest::qWaitForWindowExposed(&view)) return std::nullopt;
  SettleWatch watch(view);
  tovak::test::spin(500ms);
  auto* target = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("target"));
  Samples samples;
  for (int touch = 0; touch < kFloorTouches; ++touch) {
    const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    const Clock::time_point touched = Clock::now();
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre);
    const auto settled = watch.settled(touched, [] { return true; });
    if (!settled) return std::nullopt;
    samples.settled.push_back(ms(*settled - touched));
    samples.stalls.push_back(watch.longestStallMs(touched, *settled));
  }
  return samples;
}

struct TourRun {
  std::map<QString, Samples> samples;
  std::map<QString, Samples> firsts;
  std::vector<QString> order;
};

// The tour's rounds in a kiosk with `moreEnv` in its .env and a sales server
// on `port` (0: any) waiting `latencyMs` before each answer; `before` runs
// once the kiosk is up, before the first round. Why it failed otherwise.
std::variant<TourRun, QString> measure(int rounds, const QString& moreEnv,
                                       const std::function<QString(tovak::bench::KioskRig&)>& before = {},
                                       int latencyMs = 0, int port = 0) {
  // The attract loop after 3 s without a touch, so that each round reaches the video page.
  std::unique_ptr<tovak::bench::KioskRig> rig;
  try {
    rig = std::make_unique<tovak::bench::KioskRig>(3, moreEnv, latencyMs, port);
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  }
  tovak::bench::KioskSession& session = rig->session;
  if (!tovak::test::waitUntil([&] { return session.preCacheReady(); }, 60s))
    return QStringLiteral("the pre-cache did not finish within a minute");
  if (before)
    if (const QString failed = before(*rig); !failed.isEmpty()) return failed;
  SettleWatch watch(session.view());
  ChangeRecorder recorder(session, watch);
  rig->tour.watchChanges(&recorder);
  for (int round = 0; round < rounds; ++round)
    if (!rig->tour.goHome() || !rig->tour.round(round, true)) return rig->tour.failures().join(QStringLiteral("; "));
  if (!recorder.failures().isEmpty()) return recorder.failures().join(QStringLiteral("; "));
  return TourRun{recorder.samples(), recorder.firsts(), recorder.order()};
}

// Every plan the demo lists drawn into the store at once, at the boxes of the
// kiosk's window, as `tovakctl plans warm` draws them.
QString warmStore(tovak::bench::KioskRig& rig, const QString& folder) {
  QQuickView& view = rig.session.view();
  tovak::PlanWalk::Options options;
  options.sales = tovak::TovakApp::httpOptions(rig.demo.baseUrl());
  options.renderer = tovak::planDrawingOptions(QStringLiteral(TOVAK_BUNDLE_DIR)).renderer;
  options.boxes = tovak::PlanBoxes::pixelBoxes(view.size(), view.devicePixelRatio());
  options.pace = 0ms;
  tovak::PlanWalk walk(options, std::make_shared<tovak::PlanStore>(folder, 512ll << 20));
  QElapsedTimer clock;
  clock.start();
  const bool complete = tovak::test::await(walk.run(), 600s);
  if (!complete || !walk.progress().failed.isEmpty())
    return QStringLiteral("the store was not warmed: ") + walk.progress().failed.join(QStringLiteral("; "));
  say(QStringLiteral("warm store: %1 plans at %2 sizes, %3 MB, drawn in %4 s")
          .arg(walk.progress().listed)
          .arg(options.boxes.size())
          .arg(static_cast<double>(walk.store().bytes()) / (1 << 20), 0, 'f', 1)
          .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
  return {};
}

void report(const QString& run, const TourRun& tour, double floorMedian) {
  for (const QString& name : tour.order) {
    const Samples& first = tour.firsts.at(name);
    say(QStringLiteral("first %1 (%2): %3 ms, longest stall %4 ms")
            .arg(name, run)
            .arg(first.settled.front(), 0, 'f', 1)
            .arg(first.stalls.front(), 0, 'f', 1));
    const auto again = tour.samples.find(name);
    if (again == tour.samples.end()) continue;
    const Samples& samples = again->second;
    say(QStringLiteral("settled %1 (%2): median %3 ms, worst %4 ms, ratio %5 to the floor, longest stall %6 ms")
            .arg(name, run)
            .arg(samples.median(), 0, 'f', 1)
            .arg(samples.worst(), 0, 'f', 1)
            .arg(samples.median() / floorMedian, 0, 'f', 2)
            .arg(samples.worstStall(), 0, 'f', 1));
  }
}

// A run's own copy of the warmed plans, as `plans` in a folder of its own,
// so that the answers it keeps beside them start from nothing. The store
// finds a plan by its address, the server's port in it: a run with the copy
// has its server on the port of the one the store was warmed from.
QString copyOfStore(const QString& warmed, const QTemporaryDir& run) {
  const QString plans = run.filePath(QStringLiteral("plans"));
  if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), warmed, plans}) != 0) return {};
  return plans;
}

// A run as the demo is configured (the plans warmed from a server on
// `port`, the answers kept and fetched ahead), at `latencyMs`.
std::variant<TourRun, QString> answersAhead(int rounds, const QString& warmed, int port, int latencyMs) {
  QTemporaryDir run;
  const QString plans = copyOfStore(warmed, run);
  if (plans.isEmpty()) return QStringLiteral("the warmed store could not be copied");
  return measure(rounds, QStringLiteral("GALLERY=1\nPLANS_AHEAD=1\nPLAN_STORE=%1\nANSWERS_AHEAD=1\n").arg(plans), {},
                 latencyMs, port);
}

}  // namespace

int main(int argc, char** argv) {
  tovak::bench::useKioskBenchDefaults();
  QGuiApplication application(argc, argv);
  int rounds = 5;
  const QStringList arguments = application.arguments();
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--rounds")); at >= 0) rounds = arguments.value(at + 1).toInt();
  std::optional<int> latency;
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--latency")); at >= 0) latency = arguments.value(at + 1).toInt();
  if (rounds < 1 || (latency && *latency < 0))
    return tovak::bench::stopWith("settle_bench", QStringLiteral("usage: settle_bench [--rounds N] [--latency MS]"));
  say(QStringLiteral("load average at start: %1").arg(tovak::bench::loadAverage()));

  const std::optional<Samples> floor = floorSamples();
  if (!floor) return tovak::bench::stopWith("settle_bench", QStringLiteral("the bare window did not settle"));
  const double floorMedian = floor->median();
  say(QStringLiteral("floor (a bare window's rectangle changing colour): median %1 ms, worst %2 ms, longest stall %3 ms")
          .arg(floorMedian, 0, 'f', 1)
          .arg(floor->worst(), 0, 'f', 1)
          .arg(floor->worstStall(), 0, 'f', 1));

  // At a latency of one's own: the demo's configuration alone.
  if (!latency) {
    // The gallery in every run, so that its changes are timed too.
    const auto plain = measure(rounds, QStringLiteral("GALLERY=1\n"));
    if (const QString* failed = std::get_if<QString>(&plain)) return tovak::bench::stopWith("settle_bench", *failed);
    report(QStringLiteral("no store"), std::get<TourRun>(plain), floorMedian);

    // The fleet on, to the side of the run without a store above: a real
    // broker on loopback, with TLS as in an office.
    try {
      const tovak::test::MosquittoBroker broker;
      const auto fleet = measure(rounds, QStringLiteral("GALLERY=1\n") + broker.kioskEnv(QStringLiteral("office-1")));
      if (const QString* failed = std::get_if<QString>(&fleet)) return tovak::bench::stopWith("settle_bench", *failed);
      report(QStringLiteral("fleet"), std::get<TourRun>(fleet), floorMedian);
    } catch (const std::exception& error) {
      return tovak::bench::stopWith("settle_bench", QString::fromUtf8(error.what()));
    }
  }

  QTemporaryDir store;
  const QString warmed = store.filePath(QStringLiteral("plans"));
  // Warmed by the run with the store; no round of it when at a latency of one's own.
  int warmedPort = 0;
  const auto warm = measure(latency ? 0 : rounds, QStringLiteral("GALLERY=1\nPLANS_AHEAD=1\nPLAN_STORE=%1\n").arg(warmed),
                            [&warmed, &warmedPort](tovak::bench::KioskRig& rig) {
                              warmedPort = QUrl(rig.demo.baseUrl()).port();
                              return warmStore(rig, warmed);
                            });
  if (const QString* failed = std::get_if<QString>(&warm)) return tovak::bench::stopWith("settle_bench", *failed);
  if (latency) {
    const auto alone = answersAhead(rounds, warmed, warmedPort, *latency);
    if (const QString* failed = std::get_if<QString>(&alone)) return tovak::bench::stopWith("settle_bench", *failed);
    report(QStringLiteral("answers ahead, %1 ms").arg(*latency), std::get<TourRun>(alone), floorMedian);
    say(QStringLiteral("load average at end: %1").arg(tovak::bench::loadAverage()));
    return 0;
  }
  report(QStringLiteral("warm store"), std::get<TourRun>(warm), floorMedian);
  const auto ahead = answersAhead(rounds, warmed, warmedPort, 0);
  if (const QString* failed = std::get_if<QString>(&ahead)) return tovak::bench::stopWith("settle_bench", *failed);
  report(QStringLiteral("answers ahead"), std::get<TourRun>(ahead), floorMedian);

  // A far server: the same two, each sales request answered 300 ms late.
  {
    QTemporaryDir run;
    const QString plans = copyOfStore(warmed, run);
    if (plans.isEmpty()) return tovak::bench::stopWith("settle_bench", QStringLiteral("the warmed store could not be copied"));
    const auto far = measure(rounds, QStringLiteral("GALLERY=1\nPLANS_AHEAD=1\nPLAN_STORE=%1\n").arg(plans), {}, kFarMs,
                             warmedPort);
    if (const QString* failed = std::get_if<QString>(&far)) return tovak::bench::stopWith("settle_bench", *failed);
    report(QStringLiteral("warm store, %1 ms").arg(kFarMs), std::get<TourRun>(far), floorMedian);
  }
  const auto aheadFar = answersAhead(rounds, warmed, warmedPort, kFarMs);
  if (const QString* failed = std::get_if<QString>(&aheadFar)) return tovak::bench::stopWith("settle_bench", *failed);
  report(QStringLiteral("answers ahead, %1 ms").arg(kFarMs), std::get<TourRun>(aheadFar), floorMedian);
  say(QStringLiteral("load average at end: %1").arg(tovak::bench::loadAverage()));
  return 0;
}
