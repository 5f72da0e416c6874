#pragma once

// The kiosk in a real Qt Quick window (off-screen) with the built bundle,
// a sales server on loopback and a device server on the lighting line. The
// lamps' half-second delay passes when the test says so (lampDelayPasses()),
// not in real time, unless the test watches lamps on the event loop's own
// time (lampsOnRealTime()).

#include "env/env.h"
#include "qml_module.h"
#include "services/asset_bundle.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "time/deadline_clock.h"
#include "tovak_app.h"

#include "support/device_server.h"
#include "support/event_loop.h"
#include "support/loopback_server.h"
#include "support/quick_items.h"
#include "support/screen_support.h"
#include "support/samples.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tovak::test {

class KioskScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    server.answer("/api/floors", [](const httplib::Request& request) {
      const std::int64_t section = std::stoll(request.get_param_value("section"));
      nlohmann::json floors = nlohmann::json::array();
      for (int number = 1; number <= 16; ++number) floors.push_back(floorJson(section, number));
      return CannedResponse{200, floors.dump()};
    });
    Env::instance().loadFromText(
        QStringLiteral("BASE_URL=%1\nNAME_PORT=%2\n").arg(salesServerUrl(), lamps.name()) + moreEnv(), "test");
    AssetBundle::initialize(qEnvironmentVariable("TOVAK_DIST_DIR") + "/data/bundle");
    // The kiosk draws with the bundle's fonts, as its entry point registers them.
    registerBundleFontsOnce();
    installAppQmlModule(*view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1920, 1080);
    TovakApp::SystemParts parts = systemParts();
    if (!lampsOnRealTime()) parts.lampClock = &lampClock;
    root = new TovakApp(&view, std::move(parts));
    root->run(view);
    view.show();
    ASSERT_NE(view.rootObject(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }

  // The sales server the kiosk asks: the loopback server unless a test says otherwise.
  virtual QString salesServerUrl() const { return QString::fromStdString(server.baseUrl()); }
  // Lines added to the kiosk's .env.
  virtual QString moreEnv() const { return {}; }
  // A test's own wall clock or display for the root; the system's unless given.
  virtual TovakApp::SystemParts systemParts() { return {}; }
  // The lamp delay on the event loop's clock, for a test whose lamps follow
  // another real-time schedule (the idle light show's).
  virtual bool lampsOnRealTime() const { return false; }

  // A clock for each test, kept to the process's end: the screens' lighting
  // holder, which wakes on it, may go only with the application.
  static ManualClock& newLampClock() {
    static std::vector<std::unique_ptr<ManualClock>> clocks;
    return *clocks.emplace_back(std::make_unique<ManualClock>());
  }

  // The lamp requests made so far come due and are written to the line.
  void lampDelayPasses() { lampClock.advance(WritePortCommandCubit::kLampDelay); }
  // A millisecond short of the lamp delay nothing more reaches the line; then
  // the lamps asked for so far come due.
  ::testing::AssertionResult nothingBeforeTheLampDelay() {
    const QByteArray before = lamps.received();
    lampClock.advance(WritePortCommandCubit::kLampDelay - std::chrono::milliseconds(1));
    spin(kLineCrossing);
    const QByteArray early = lamps.received().mid(before.size());
    lampClock.advance(std::chrono::milliseconds(1));
    if (early.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "before half a second: " << early.toStdString();
  }
  // What the link has written crosses loopback to the device server within
  // this; a test that checks that nothing more came waits it.
  static constexpr std::chrono::milliseconds kLineCrossing{100};

  // An item of the visual tree by object name; null when there is none.
  QQuickItem* find(const QString& name, QQuickItem* from = nullptr) {
    return findItem(from ? from : view.rootObject(), name);
  }

  // Waits for the item to exist and be visible.
  QQuickItem* waitFor(const QString& name) {
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = find(name)) && item->isVisible(); });
    return item;
  }

  bool shown(const QString& name) {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }

  // A touch (press and release) at the item's centre.
  void tap(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
  }
  void tap(const QString& name) { tap(waitFor(name)); }

  QStringList routeNames() const {
    QStringList names;
    for (const Router::Page& page : root->router().stack()) names << page.route.name;
    return names;
  }

  std::vector<std::string> floorRequests() const {
    std::vector<std::string> requests;
    for (const std::string& target : server.targets())
      if (target.rfind("/api/floors?", 0) == 0) requests.push_back(target);
    return requests;
  }

  ManualClock& lampClock = newLampClock();
  LoopbackServer server;
  DeviceServer lamps;
  QQuickView view;
  TovakApp* root = nullptr;
};

}  // namespace tovak::test
