// OPEN_HOURS in the kiosk's window, on a wall clock the test moves: the
// closing after two quiet minutes, the sleep (main page, one all-off, a
// black window, the display off), the waking touch that only wakes, ten
// quiet minutes back to sleep, and the opening.

#include "support/kiosk_screen.h"
#include "support/log_capture.h"
#include "support/mosquitto_broker.h"
#include "support/screen_support.h"

#include "services/office_hours/office_hours.h"
#include "time/wall_clock.h"

#include <QImage>

#include <memory>
#include <vector>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// What the kiosk asked of the display's power; no X server here has DPMS.
class FakeDisplayPower final : public native::DisplayPower {
 public:
  explicit FakeDisplayPower(std::shared_ptr<std::vector<bool>> asked) : asked_(std::move(asked)) {}
  std::string unavailable() override { return {}; }
  void setOn(bool on) override { asked_->push_back(on); }
  std::optional<bool> isOn() override {
    return asked_->empty() ? std::optional<bool>(true) : std::optional<bool>(asked_->back());
  }

 private:
  std::shared_ptr<std::vector<bool>> asked_;
};

// 2026-12-18 is a Friday; the office closes at 20:00 and opens on Monday at 10:00.
QDateTime fridayAt(int hour, int minute) {
  return QDateTime(QDate(2026, 12, 18), QTime(hour, minute), QTimeZone::systemTimeZone());
}

class OfficeHoursScreenTest : public test::KioskScreen {
 protected:
  QString moreEnv() const override { return QStringLiteral("OPEN_HOURS=Mo-Fr 10:00-20:00\n"); }
  TovakApp::SystemParts systemParts() override {
    TovakApp::SystemParts parts;
    parts.wallClock = &wallClock;
    parts.displayPower = [asked = displayAsked] { return std::make_unique<FakeDisplayPower>(asked); };
    return parts;
  }

  OfficeHours& hours() { return *view.rootObject()->property("officeHours").value<OfficeHours*>(); }
  bool asleep() { return hours().state() == OfficeHours::State::asleep; }
  // A touch where nothing on the main screen answers.
  void touchNothing() { QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 1070)); }
  // Every pixel of the window's picture black.
  bool windowBlack() {
    const QImage picture = view.grabWindow();
    for (int y = 0; y < picture.height(); y += 7)
      for (int x = 0; x < picture.width(); x += 7)
        if ((picture.pixel(x, y) & 0xFFFFFF) != 0) return false;
    return true;
  }
  void advance(std::chrono::milliseconds by) {
    wallClock.advance(by);
    QCoreApplication::processEvents();
  }
  // From 19:59 to closing time and two quiet minutes past it.
  void fallAsleep() {
    advance(1min);
    ASSERT_EQ(hours().state(), OfficeHours::State::closing);
    advance(2min);
    ASSERT_TRUE(asleep());
  }

  ManualWallClock wallClock{fridayAt(19, 59)};
  std::shared_ptr<std::vector<bool>> displayAsked = std::make_shared<std::vector<bool>>();
};

TEST_F(OfficeHoursScreenTest, ClosingWaitsForTwoQuietMinutesThenSleepsWithOneAllOffAndABlackScreen) {
  test::LogCapture log;
  root->router().push(MenuRoute());
  advance(1min);
  EXPECT_EQ(hours().state(), OfficeHours::State::closing) << "closed, and a visitor may still be there";
  advance(30s);
  touchNothing();
  advance(1min + 59s);
  EXPECT_FALSE(asleep()) << "two minutes from the last touch, not from closing time";
  EXPECT_EQ(routeNames(), QStringList({"MainRoute", "MenuRoute"}));
  test::saveShot(view, "office_hours_closing");
  advance(1s);
  ASSERT_TRUE(asleep());

  EXPECT_EQ(routeNames(), QStringList{"MainRoute"});
  lampDelayPasses();
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\n"; }, 3s)) << lamps.received().toStdString();
  test::spin(kLineCrossing);
  EXPECT_EQ(lamps.received(), "F999C0;\n") << "one all-off";
  EXPECT_EQ(*displayAsked, std::vector<bool>{false});
  EXPECT_TRUE(shown("sleepCurtain"));
  EXPECT_TRUE(test::waitUntil([&] { return windowBlack(); }, 3s)) << "the window's picture is black";
  test::saveShot(view, "office_hours_asleep");
  EXPECT_TRUE(log.contains("Office hours: closed until Mon 10:00")) << log.messages().join(" | ").toStdString();
}

// The touch that wakes the screen presses nothing under it; the next one does.
TEST_F(OfficeHoursScreenTest, AWakingTouchOnlyWakesAndTheNextTouchWorks) {
  fallAsleep();
  lampDelayPasses();
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\n"; }, 3s));

  QQuickItem* section = find("firstSectionButton");
  ASSERT_NE(section, nullptr);
  tap(section);
  EXPECT_EQ(hours().state(), OfficeHours::State::wokenAfterHours);
  EXPECT_EQ(*displayAsked, std::vector<bool>({false, true}));
  EXPECT_TRUE(test::waitUntil([&] { return !shown("sleepCurtain"); }));
  test::spin(300ms);
  test::saveShot(view, "office_hours_woken");
  lampDelayPasses();
  test::spin(kLineCrossing);
  EXPECT_EQ(lamps.received(), "F999C0;\n") << "no lamp command from the waking touch";
  EXPECT_EQ(find("floorTile:7"), nullptr) << "the section's card did not open";

  tap(section);
  ASSERT_NE(waitFor("floorTile:7"), nullptr) << "the next touch opens the section's card";
  tap("floorTile:7");
  lampDelayPasses();
  EXPECT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\nF1007C1;\n"; }, 3s))
      << lamps.received().toStdString();
}

TEST_F(OfficeHoursScreenTest, TenQuietMinutesAfterWakingPutItBackToSleep) {
  fallAsleep();
  tap(find("firstSectionButton"));
  ASSERT_EQ(hours().state(), OfficeHours::State::wokenAfterHours);
  advance(9min);
  touchNothing();
  advance(9min + 59s);
  EXPECT_EQ(hours().state(), OfficeHours::State::wokenAfterHours) << "ten minutes from the last touch";
  advance(1s);
  EXPECT_TRUE(asleep());
  EXPECT_EQ(*displayAsked, std::vector<bool>({false, true, false}));
  EXPECT_TRUE(shown("sleepCurtain"));
}

TEST_F(OfficeHoursScreenTest, OpeningTurnsTheScreenOnWithTheMainPage) {
  test::LogCapture log;
  fallAsleep();
  // Saturday and Sunday asleep; Monday at 10:00 it opens.
  advance(std::chrono::hours(62) - 3min);
  EXPECT_TRUE(asleep());
  advance(1min);
  EXPECT_EQ(hours().state(), OfficeHours::State::open);
  EXPECT_EQ(*displayAsked, std::vector<bool>({false, true}));
  EXPECT_TRUE(test::waitUntil([&] { return !shown("sleepCurtain"); }));
  test::spin(300ms);
  test::saveShot(view, "office_hours_woken");
  EXPECT_EQ(routeNames(), QStringList{"MainRoute"});
  EXPECT_TRUE(log.contains("Office hours: open until Mon 20:00")) << log.messages().join(" | ").toStdString();
}

// The attract loop and its light show stay off while asleep; the model gets
// the sleep's one all-off and nothing after it.
class OfficeHoursLightShowTest : public OfficeHoursScreenTest {
 protected:
  QString moreEnv() const override {
    return QStringLiteral("OPEN_HOURS=Mo-Fr 10:00-20:00\nIDLE_VIDEO_SECONDS=1\nIDLE_LIGHT_SHOW=1\n");
  }
  bool lampsOnRealTime() const override { return true; }
};

TEST_F(OfficeHoursLightShowTest, NoAttractLoopAndNoLightShowCommandWhileAsleep) {
  fallAsleep();
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received().endsWith("F999C0;\n"); }, 3s));
  const QByteArray atSleep = lamps.received();
  // Past the idle time twice over, on its real timer.
  test::spin(2500ms);
  EXPECT_EQ(routeNames(), QStringList{"MainRoute"});
  EXPECT_EQ(lamps.received(), atSleep) << "nothing after the sleep's all-off";
}

// The fleet sees a sleeping kiosk as sleeping, never as lost, and its light
// command is refused while the kiosk sleeps.
class OfficeHoursFleetTest : public OfficeHoursScreenTest {
 protected:
  QString moreEnv() const override { return OfficeHoursScreenTest::moreEnv() + broker.kioskEnv(QStringLiteral("office-1")); }
  QString state() const {
    const QList<QByteArray> states = watch.on(QStringLiteral("tovak/office-1/state"));
    return states.isEmpty() ? QString() : QString::fromUtf8(states.last());
  }

  test::MosquittoBroker broker;
  test::BrokerWatch watch{broker};
};

TEST_F(OfficeHoursFleetTest, SleepingOnTheBrokerWhileAsleepAndALightRefusedAsClosed) {
  ASSERT_TRUE(test::waitUntil([&] { return state() == "ready"; }, 10s)) << state().toStdString();
  fallAsleep();
  EXPECT_TRUE(test::waitUntil([&] { return state() == "sleeping"; }, 10s)) << state().toStdString();
  const QByteArray light = QStringLiteral(R"({"id":"night","sent_at":%1,"apartment":107})")
                               .arg(QDateTime::currentMSecsSinceEpoch())
                               .toUtf8();
  ASSERT_EQ(watch.publish(QStringLiteral("tovak/office-1/cmd/light"), light), 0);
  EXPECT_TRUE(test::waitUntil([&] {
    const QList<QByteArray> results = watch.on(QStringLiteral("tovak/office-1/cmd-result"));
    return !results.isEmpty() && results.last().contains("\"reason\":\"closed\"");
  }, 10s));
  tap(find("firstSectionButton"));
  EXPECT_TRUE(test::waitUntil([&] { return state() == "ready"; }, 10s)) << "woken: ready";
}

// A malformed value: one line naming where, and no office hours at all.
class MalformedOfficeHoursTest : public test::KioskScreen {
 protected:
  void SetUp() override {
    log = std::make_unique<test::LogCapture>();
    KioskScreen::SetUp();
  }
  QString moreEnv() const override { return QStringLiteral("OPEN_HOURS=Mo-Fr 10:00-20:00; PH off\n"); }
  std::unique_ptr<test::LogCapture> log;
};

TEST_F(MalformedOfficeHoursTest, IsOneLineAndTheKioskIsAlwaysOpen) {
  const QStringList lines = log->messages().filter("OPEN_HOURS");
  ASSERT_EQ(lines.size(), 1) << lines.join(" | ").toStdString();
  EXPECT_TRUE(lines.front().contains("\"PH off\" on (character 20)")) << lines.front().toStdString();
  EXPECT_EQ(view.rootObject()->property("officeHours").value<QObject*>(), nullptr);
}

}  // namespace
}  // namespace tovak
