// How long the UI thread is kept from its work while a card's plan opens:
// the large plan fetched from a server on loopback, restyled, handed to the
// plan drawing and shown in the card's box, five times (each a new document,
// so none comes from the cache). A heartbeat timer on the UI thread measures
// the longest gap between its beats; librsvg's drawing time, taken on a
// worker lane, is printed beside it. One frame is the goal.

#include "bench_report.h"
#include "large_plan.h"
#include "qml_module.h"
#include "resident.h"
#include "services/asset_bundle.h"
#include "services/converter_svg_to_png/plan_drawing_options.h"

#include "support/event_loop.h"
#include "support/quick_items.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QTimer>

#include <httplib.h>

#include <algorithm>
#include <thread>

namespace {

using namespace std::chrono_literals;
using tovak::bench::say;

constexpr double kFrameMs = 1000.0 / 60;
constexpr int kRounds = 5;

// The plan, made a different document each time by a comment at its end.
class PlanServer {
 public:
  PlanServer() {
    server_.Get(R"(/plan(\d+)\.svg)", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(tovak::bench::largePlan() + "<!-- " + request.matches[1].str() + " -->", "image/svg+xml");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~PlanServer() {
    server_.stop();
    thread_.join();
  }
  QString url(int round) const { return QStringLiteral("http://127.0.0.1:%1/plan%2.svg").arg(port_).arg(round); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// The longest gap between the beats of a timer that asks to beat every millisecond.
class Heartbeat {
 public:
  Heartbeat() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      longest_ = std::max(longest_, clock_.nsecsElapsed() / 1e6);
      clock_.restart();
    });
  }
  void start() {
    longest_ = 0;
    clock_.start();
    timer_.start(1);
  }
  double stop() {
    timer_.stop();
    return longest_;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  double longest_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  tovak::bench::useKioskBenchDefaults();
  QGuiApplication application(argc, argv);
  say(QStringLiteral("load average at start: %1").arg(tovak::bench::loadAverage()));
  tovak::AssetBundle::initialize(QStringLiteral(TOVAK_BUNDLE_DIR));
  PlanServer server;

  QQuickView view;
  tovak::installAppQmlModule(*view.engine());
  const QSize box = tovak::cardPlanBox();
  QQmlComponent component(view.engine());
  component.setData(QStringLiteral("import QtQuick\nimport Tovak\nRectangle { color: \"white\"\n"
                                   "  property alias path: plan.path\n"
                                   "  ImageCustomWidget { id: plan; objectName: \"plan\"; anchors.fill: parent }\n}\n")
                        .toUtf8(),
                    QUrl());
  auto* root = qobject_cast<QQuickItem*>(component.create());
  if (!root) return tovak::bench::stopWith("plan_open_stall", component.errorString());
  root->setSize(box);
  view.setContent(QUrl(), &component, root);
  view.show();
  if (!QTest::qWaitForWindowExposed(&view)) return tovak::bench::stopWith("plan_open_stall", "no window");

  Heartbeat heartbeat;
  std::vector<double> stalls;
  std::vector<double> openings;
  for (int round = 0; round < kRounds; ++round) {
    QElapsedTimer opening;
    heartbeat.start();
    opening.start();
    root->setProperty("path", server.url(round));
    const bool drawn = tovak::test::waitUntil(
        [&] {
          QQuickItem* picture = tovak::test::findItem(view.contentItem(), QStringLiteral("svgPicture"));
          return picture && picture->property("loaded").toBool();
        },
        30s);
    const double openedMs = opening.nsecsElapsed() / 1e6;
    tovak::test::spin(100ms);  // the frames that show it
    stalls.push_back(heartbeat.stop());
    if (!drawn) return tovak::bench::stopWith("plan_open_stall", "the plan was not drawn");
    openings.push_back(openedMs);
    root->setProperty("path", QString());
    tovak::test::spin(200ms);
  }
  std::sort(stalls.begin(), stalls.end());
  std::sort(openings.begin(), openings.end());
  const double stall = stalls[stalls.size() / 2];
  say(QStringLiteral("ratio plan_open_longest_stall_to_frame = %1 (longest UI thread stall %2 ms, median of %3 "
                     "openings, worst %4 ms; against a frame of %5 ms; the plan of %6 bytes fetched, restyled and "
                     "drawn in %7 ms, its drawing on a worker lane)")
          .arg(stall / kFrameMs, 0, 'f', 2)
          .arg(stall, 0, 'f', 1)
          .arg(kRounds)
          .arg(stalls.back(), 0, 'f', 1)
          .arg(kFrameMs, 0, 'f', 1)
          .arg(tovak::bench::largePlan().size())
          .arg(openings[openings.size() / 2], 0, 'f', 0));
  say(QStringLiteral("load average at end: %1").arg(tovak::bench::loadAverage()));
  return 0;
}
