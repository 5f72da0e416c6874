// How long a touch takes to become the finished next screen: for every
// screen change of the visitor's tour, from the touch to the last frame
// before the screen stops changing (see SettleWatch; a plan view is finished
// once its plan is on screen), with the UI thread's longest stall in
// between; beside the floor, a bare Qt Quick window where a touch changes
// one rectangle's colour, measured the same way in this run. The tour runs
// twice: as the kiosk is configured by default (no plans kept), and with
// PLANS_AHEAD and a store warmed beforehand with every plan of the demo;
// both with the gallery (GALLERY), whose changes are part of the tour; and
// a third time as the first, with the fleet (FLEET_BROKER) reporting to a
// mosquitto broker on loopback.
//
//   settle_bench [--rounds N]        five rounds unless told
//
// One line per change and run: "settled NAME (RUN): median X ms, worst Y ms,
// ratio R to the floor, longest stall S ms" (median and worst over the
// rounds; the stall is the worst of them).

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
  const QStringList& failures() const { return failures_; }
  std::vector<QString> order() const { return order_; }

 private:
  void record(const QString& name, Clock::time_point from, Clock::time_point to) {
    if (!samples_.count(name)) order_.push_back(name);
    Samples& samples = samples_[name];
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
  std::vector<QString> order;
};

// The tour's rounds in a kiosk with `moreEnv` in its .env; `before` runs once
// the kiosk is up, before the first round. Why it failed otherwise.
std::variant<TourRun, QString> measure(int rounds, const QString& moreEnv,
                                       const std::function<QString(tovak::bench::KioskRig&)>& before = {}) {
  // The attract loop after 3 s without a touch, so that each round reaches the video page.
  std::unique_ptr<tovak::bench::KioskRig> rig;
  try {
    rig = std::make_unique<tovak::bench::KioskRig>(3, moreEnv);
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
  return TourRun{recorder.samples(), recorder.order()};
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
    const Samples& samples = tour.samples.at(name);
    say(QStringLiteral("settled %1 (%2): median %3 ms, worst %4 ms, ratio %5 to the floor, longest stall %6 ms")
            .arg(name, run)
            .arg(samples.median(), 0, 'f', 1)
            .arg(samples.worst(), 0, 'f', 1)
            .arg(samples.median() / floorMedian, 0, 'f', 2)
            .arg(samples.worstStall(), 0, 'f', 1));
  }
}

}  // namespace

int main(int argc, char** argv) {
  tovak::bench::useKioskBenchDefaults();
  QGuiApplication application(argc, argv);
  int rounds = 5;
  const QStringList arguments = application.arguments();
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--rounds")); at >= 0) rounds = arguments.value(at + 1).toInt();
  if (rounds < 1) return tovak::bench::stopWith("settle_bench", QStringLiteral("usage: settle_bench [--rounds N]"));
  say(QStringLiteral("load average at start: %1").arg(tovak::bench::loadAverage()));

  const std::optional<Samples> floor = floorSamples();
  if (!floor) return tovak::bench::stopWith("settle_bench", QStringLiteral("the bare window did not settle"));
  const double floorMedian = floor->median();
  say(QStringLiteral("floor (a bare window's rectangle changing colour): median %1 ms, worst %2 ms, longest stall %3 ms")
          .arg(floorMedian, 0, 'f', 1)
          .arg(floor->worst(), 0, 'f', 1)
          .arg(floor->worstStall(), 0, 'f', 1));

  // The gallery in both runs, so that its changes are timed too.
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

  QTemporaryDir store;
  const auto warm = measure(rounds, QStringLiteral("GALLERY=1\nPLANS_AHEAD=1\nPLAN_STORE=%1\n").arg(store.path()),
                            [&store](tovak::bench::KioskRig& rig) { return warmStore(rig, store.path()); });
  if (const QString* failed = std::get_if<QString>(&warm)) return tovak::bench::stopWith("settle_bench", *failed);
  report(QStringLiteral("warm store"), std::get<TourRun>(warm), floorMedian);
  say(QStringLiteral("load average at end: %1").arg(tovak::bench::loadAverage()));
  return 0;
}
