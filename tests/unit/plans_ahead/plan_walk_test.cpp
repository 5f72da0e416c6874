// The plans drawn ahead (PLANS_AHEAD), against a sales server on loopback
// that lists five apartments on two pages (the second page's `next` on
// another host) and stamps every request with its time; each test with a
// store of its own. A whole pass draws every plan in every box, never asks
// faster than its pace and leaves the other host alone; the kiosk's idle
// stretch starts it, the first touch stops it at once, and the next stretch
// goes on where it stood.

#include "services/converter_svg_to_png/plan_drawing_options.h"
#include "services/plans_ahead/plan_walk.h"
#include "services/plans_ahead/plans_ahead.h"
#include "routers/app_router.h"
#include "scope/service_scope.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "services/office_hours/office_hours.h"
#include "time/wall_clock.h"
#include "svg/plan_drawing.h"
#include "tovak_app.h"
#include "widgets/plan_boxes.h"

#include "support/event_loop.h"
#include "support/loopback_server.h"
#include "support/renderer_processes.h"
#include "support/samples.h"

#include <QDir>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

#include <sched.h>

namespace tovak {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

QString bundle() { return qEnvironmentVariable("TOVAK_DIST_DIR") + "/data/bundle"; }

// A display whose power cannot be switched, as under Xvfb.
class NoDisplayPower final : public native::DisplayPower {
 public:
  std::string unavailable() override { return "a test's display"; }
  void setOn(bool) override {}
  std::optional<bool> isOn() override { return std::nullopt; }
};

// The scheduling policy of each renderer this test runs now.
QList<int> rendererPolicies() {
  QList<int> policies;
  for (const int pid : test::runningRenderers()) policies << ::sched_getscheduler(pid);
  return policies;
}

// Every request's target and when it came.
class CountingServer {
 public:
  CountingServer() {
    const auto page = [this](const std::vector<int>& plans, const std::string& next) {
      nlohmann::json results = nlohmann::json::array();
      for (const int plan : plans) {
        nlohmann::json flat = test::sample("flat.json");
        flat["id"] = 50000 + plan;
        flat["big_layout"] = server_.baseUrl() + "/plans/" + std::to_string(plan) + ".svg";
        results.push_back(flat);
      }
      return nlohmann::json{{"count", 5}, {"next", next.empty() ? nlohmann::json() : nlohmann::json(next)},
                            {"previous", nullptr}, {"results", results}}
          .dump();
    };
    const std::string first = page({1, 2, 3}, server_.baseUrl() + "/api/flats?page=2");
    const std::string second = page({4, 5}, "http://sales.elsewhere.example/api/flats?page=3");
    server_.answerRaw("/api/flats", [this, first, second](const httplib::Request& request, httplib::Response& response) {
      stamp(request.target);
      response.set_content(request.has_param("page") ? second : first, "application/json");
    });
    for (int plan = 1; plan <= 5; ++plan)
      server_.answerRaw("/plans/" + std::to_string(plan) + ".svg",
                        [this, plan](const httplib::Request& request, httplib::Response& response) {
                          stamp(request.target);
                          response.set_content("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 400 300\">"
                                               "<rect width=\"" +
                                                   std::to_string(100 + plan * 50) + "\" height=\"300\"/></svg>",
                                               "image/svg+xml");
                        });
  }

  std::string baseUrl() const { return server_.baseUrl(); }
  std::vector<std::pair<std::string, Clock::time_point>> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void stamp(const std::string& target) {
    std::lock_guard lock(mutex_);
    requests_.emplace_back(target, Clock::now());
  }

  test::LoopbackServer server_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, Clock::time_point>> requests_;
};

class PlanWalkTest : public ::testing::Test {
 protected:
  PlanWalk::Options options(QList<QSize> boxes) const {
    PlanWalk::Options walk;
    walk.sales = TovakApp::httpOptions(QString::fromStdString(server.baseUrl()));
    walk.renderer = planDrawingOptions(bundle()).renderer;
    walk.boxes = std::move(boxes);
    return walk;
  }
  QString plan(int number) const { return QString::fromStdString(server.baseUrl()) + "/plans/" + QString::number(number) + ".svg"; }

  CountingServer server;
  QTemporaryDir folder;
  std::shared_ptr<PlanStore> store = std::make_shared<PlanStore>(folder.path(), 64 << 20);
  const QList<QSize> boxes{{858, 673}, {54, 73}, {1816, 600}};
};

TEST_F(PlanWalkTest, APassDrawsEveryListedPlanInEveryBoxAtItsPaceAndStaysOnTheServer) {
  PlanWalk walk(options(boxes), store);
  ASSERT_TRUE(test::await(walk.run(), 60s)) << "the pass reached the list's end";
  EXPECT_EQ(walk.progress().listed, 5);
  EXPECT_EQ(walk.progress().done, 5);
  EXPECT_TRUE(walk.progress().failed.isEmpty()) << walk.progress().failed.join('\n').toStdString();
  // As `tovakctl plans warm` draws: an installer waits for it, so it waits
  // behind nothing.
  EXPECT_EQ(rendererPolicies(), QList<int>{SCHED_OTHER});
  for (int number = 1; number <= 5; ++number)
    for (const QSize box : boxes) {
      const std::optional<StoredPlan> stored = store->find(plan(number), box);
      ASSERT_TRUE(stored) << number << " in " << box.width() << "x" << box.height();
      EXPECT_LE(stored->picture.width(), box.width());
      EXPECT_LE(stored->picture.height(), box.height());
    }

  const auto requests = server.requests();
  EXPECT_EQ(requests.size(), 7u) << "two pages and five plans; the other host's page is not asked";
  for (std::size_t at = 1; at < requests.size(); ++at)
    EXPECT_GE(requests[at].second - requests[at - 1].second, PlanWalk::Options{}.pace - 10ms)
        << requests[at].first << " came too soon after " << requests[at - 1].first;

  // The next pass finds every plan as it was stored: nothing is drawn again.
  ASSERT_TRUE(test::await(walk.run(), 60s));
  EXPECT_EQ(walk.progress().done, 5);
  EXPECT_EQ(walk.progress().unchanged, 5);
}

// The kiosk draws ahead with what nothing else wants of the processors: its
// renderer runs at the idle policy. (Only its start is awaited: on a machine
// kept busy, such a renderer draws nothing, by design.)
TEST_F(PlanWalkTest, TheKiosksWalkDrawsAtTheLowestPriority) {
  QQuickWindow window;
  window.resize(1920, 1080);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  PlansAhead ahead(window, options({}), store, 300ms);
  ASSERT_TRUE(test::waitUntil([&] { return !rendererPolicies().isEmpty(); }, 30s)) << "the idle stretch started it";
  EXPECT_EQ(rendererPolicies(), QList<int>{SCHED_IDLE});
}

// The walk in the kiosk: an idle stretch starts it, the first touch stops it
// at once (no request after it, its renderer gone), and the next stretch goes
// on where it stood. Its renderer at the normal priority, so that a loaded
// machine does not starve it; the priority is the test above's.
TEST_F(PlanWalkTest, AnIdleStretchStartsItATouchStopsItAndTheNextStretchGoesOn) {
  QQuickWindow window;
  window.resize(1920, 1080);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  PlansAhead ahead(window, options({}), store, 300ms, PlansAhead::Priority::normal);
  ASSERT_TRUE(test::waitUntil([&] { return ahead.walk() && ahead.walk()->progress().done >= 1; }, 30s))
      << "the idle stretch started it";

  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(100, 100));
  const Clock::time_point touched = Clock::now();
  EXPECT_TRUE(test::waitUntil([&] { return !ahead.walk()->running(); }, 20ms)) << "stopped within a frame";
  const int doneWhenTouched = ahead.walk()->progress().done;
  test::spin(150ms);  // less than the idle stretch: still a visitor's moment
  for (const auto& [target, at] : server.requests()) EXPECT_LT(at, touched + 5ms) << target << " after the touch";

  // Left alone again, it goes on and ends its pass, each plan asked for once
  // (the one the touch cut short, twice at most).
  ASSERT_TRUE(test::waitUntil([&] { return ahead.walk()->progress().done == 5 && !ahead.walk()->running(); }, 60s));
  EXPECT_GE(ahead.walk()->progress().done, doneWhenTouched);
  for (int number = 1; number <= 5; ++number) {
    int asked = 0;
    for (const auto& [target, at] : server.requests()) asked += target == "/plans/" + std::to_string(number) + ".svg";
    EXPECT_GE(asked, 1) << number;
    EXPECT_LE(asked, 2) << number;
    EXPECT_TRUE(store->find(plan(number), PlanBoxes::pixelBoxes(window.size(), window.devicePixelRatio()).first()));
  }
}

// The night's work: with the kiosk asleep out of office hours (OPEN_HOURS),
// its idle stretch draws ahead as on any other.
TEST_F(PlanWalkTest, TheWalkDrawsWhileTheKioskSleepsOutOfOfficeHours) {
  QQuickWindow window;
  window.resize(1920, 1080);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  AppRouter router;
  ServiceScope scope;
  scope.provide<WritePortCommandCubit>([](ServiceScope&) {
    return std::make_shared<WritePortCommandCubit>(ComPortCommands::instance(QString()));
  });
  // A Saturday night: closed since Friday.
  ManualWallClock clock(QDateTime(QDate(2026, 12, 19), QTime(3, 0), QTimeZone::systemTimeZone()));
  PlansAhead ahead(window, options({}), store, 300ms, PlansAhead::Priority::normal);
  OfficeHours hours(std::get<OpenHours>(OpenHours::parse("Mo-Fr 10:00-20:00")), router, scope, nullptr, clock,
                    QTimeZone::systemTimeZone(), std::make_unique<NoDisplayPower>());
  clock.advance(OfficeHours::kQuietBeforeSleep);
  ASSERT_EQ(hours.state(), OfficeHours::State::asleep);
  EXPECT_TRUE(test::waitUntil([&] { return ahead.walk() && ahead.walk()->progress().done == 5; }, 60s))
      << "plans drawn: " << (ahead.walk() ? ahead.walk()->progress().done : 0);
}

}  // namespace
}  // namespace tovak
