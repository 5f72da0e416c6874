// The kiosk in its window reporting to a real mosquitto broker on loopback,
// with TLS, client certificates the test makes with the package's script,
// and the package's ACL: its state and health, the staff's commands and
// their results, the visit log's rows through the outbox (the broker
// stopped and started again under a hundred touches), the access control,
// and what a wrong CA or a password file does.

#include "support/kiosk_screen.h"
#include "support/log_capture.h"
#include "support/mosquitto_broker.h"

#include "services/visit_log/visit_table.h"
#include "sqlite/sqlite_database.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <map>
#include <set>

namespace tovak {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// UTC milliseconds since the epoch, the unit of a command's sent_at; 61'000 below is therefore 61
// seconds.
std::int64_t nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// Builds a command's payload: id and sent_at are set on a copy of the fields, so they win over
// fields of the same name. Passing {} gives a null value, which the first operator[] turns into an
// object. The default time is taken at the call, so a command built just before it is sent is
// fresh.
QByteArray command(const char* id, const Json& fields = Json::object(), std::int64_t sentAt = nowMs()) {
  Json command = fields;
  command["id"] = id;
  command["sent_at"] = sentAt;
  return QByteArray::fromStdString(command.dump());
}

class FleetScreenTest : public test::KioskScreen {
 protected:
  // Fixtures that want more keys on a working connection override extraEnv(); those that need
  // another connection replace this method whole and lose both parts. Each setting must end with
  // its own newline, since the parts are simply joined.
  QString moreEnv() const override { return broker.kioskEnv(QStringLiteral("office-1")) + extraEnv(); }
  virtual QString extraEnv() const { return {}; }

  // The results the kiosk gave, by command id.
  std::map<std::string, Json> results() const {
    // Rebuilt from all payloads seen so far at each call. A second result for the same id replaces
    // the first, so the map's size counts distinct ids and not messages.
    std::map<std::string, Json> byId;
    for (const QByteArray& payload : watch->on(QStringLiteral("tovak/office-1/cmd-result"))) {
      const Json result = Json::parse(payload.toStdString());
      // A payload that was not readable has no id to give back, so its result carries null; it is
      // filed under the empty string, where the refusal case with the empty name looks for it.
      byId[result["id"].is_null() ? std::string() : result["id"].get<std::string>()] = result;
    }
    return byId;
  }
  // Waits up to 10 s for the result and returns a null value when none came, so the caller's
  // comparison is what reports the failure.
  Json resultOf(const char* id) {
    test::waitUntil([&] { return results().count(id) == 1; }, 10s);
    // A named copy, because results() returns by value: an iterator into the temporary would
    // dangle by the next line.
    const auto all = results();
    const auto found = all.find(id);
    return found == all.end() ? Json() : found->second;
  }
  // Publishing returns 0 on success and otherwise the broker's reason code. The ASSERT leaves this
  // helper alone; the calling test goes on and fails later, at the missing result.
  void send(const char* name, const QByteArray& payload) {
    ASSERT_EQ(watch->publish(QStringLiteral("tovak/office-1/cmd/") + name, payload), 0) << name;
  }
  // The newest state the watch has seen, or an empty string before the first, which lets tests
  // poll it without a special case.
  QString state() const {
    const QList<QByteArray> states = watch->on(QStringLiteral("tovak/office-1/state"));
    return states.isEmpty() ? QString() : QString::fromUtf8(states.last());
  }

  // The broker must stay declared before the watch, which is built from it and must be destroyed
  // first. As members, both exist before SetUp() runs, so the watch misses nothing published by a
  // kiosk started there.
  test::MosquittoBroker broker;
  std::unique_ptr<test::BrokerWatch> watch = std::make_unique<test::BrokerWatch>(broker);
};

TEST_F(FleetScreenTest, TheStateIsReadyOnceTheFirstFrameShowsAndTheHealthHasEveryField) {
  ASSERT_TRUE(test::waitUntil([&] { return state() == "ready"; }, 10s)) << state().toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return !watch->on("tovak/office-1/health").isEmpty(); }, 10s));
  const Json health = Json::parse(watch->on("tovak/office-1/health").last().toStdString());
  // Whole seconds with Z or an offset, such as 2024-05-01T09:30:00+03:00; a fraction of a second
  // would not match.
  const QRegularExpression iso(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)$)"));
  EXPECT_TRUE(health["version"].is_string());
  EXPECT_TRUE(iso.match(QString::fromStdString(health["started_at"].get<std::string>())).hasMatch()) << health.dump();
  EXPECT_EQ(health["lamp_line"]["state"], "up");
  EXPECT_TRUE(health["lamp_line"].contains("since"));
  EXPECT_TRUE(health["sales_server"]["fault"].is_null());
  EXPECT_TRUE(health["sales_server"].contains("last_ok_at"));
  EXPECT_TRUE(health["sales_server"].contains("since"));
  // The nested braces make an object of two pairs, and the comparison is exact: an additional
  // field under renderers would fail it.
  EXPECT_EQ(health["renderers"], Json({{"restarts", 0}, {"given_up", 0}}));
  EXPECT_GT(health["resident_mb"].get<double>(), 10);
  EXPECT_TRUE(health["plan_store"].is_null()) << "no PLANS_AHEAD";
  EXPECT_TRUE(health["visit_log"].is_null()) << "no VISIT_LOG";
  // Nothing has been touched in this test, so the field's presence is checked and not its value.
  EXPECT_TRUE(health.contains("last_touch_s"));
  EXPECT_EQ(health["route"], "MainRoute");
}

TEST_F(FleetScreenTest, LightSwitchesTheModelAllOffThenThatLampAsATouchWould) {
  ASSERT_TRUE(test::waitUntil([&] { return state() == "ready"; }, 10s));
  send("light", command("light-1", {{"apartment", 107}}));
  EXPECT_EQ(resultOf("light-1"), Json({{"id", "light-1"}, {"ok", true}}));
  // The off line must stand alone first: comparing the whole text here shows that the lamp's own
  // line has not been sent along with it.
  ASSERT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\n"; }, 3s)) << lamps.received().toStdString();
  EXPECT_TRUE(nothingBeforeTheLampDelay());
  EXPECT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\nF107C1;\n"; }, 3s));

  send("light", command("light-2", {{"section", 2}, {"floor", 7}}));
  EXPECT_EQ(resultOf("light-2")["ok"], true);
  lampDelayPasses();
  // received() keeps everything since the start, so the first command's two lines lead the
  // expected text. Section 2, floor 7 adds another all-off and then F2007C1.
  EXPECT_TRUE(test::waitUntil([&] { return lamps.received() == "F999C0;\nF107C1;\nF999C0;\nF2007C1;\n"; }, 3s))
      << lamps.received().toStdString();
  EXPECT_EQ(routeNames(), QStringList{"MainRoute"}) << "the screen does not change";
}

// The name serves twice, as the test's suffix and as the id under which the result is looked up,
// so the payload's id must equal it. It is empty for the payload that has no id.
struct RefusedCase {
  const char* name;
  const char* command;
  QByteArray payload;
  const char* reason;
};

class FleetRefusalTest : public FleetScreenTest, public ::testing::WithParamInterface<RefusedCase> {};

// Each refused with its reason, and nothing else happens: no lamp at all.
TEST_P(FleetRefusalTest, IsRefusedWithItsReasonAndDoesNothing) {
  ASSERT_TRUE(test::waitUntil([&] { return state() == "ready"; }, 10s));
  send(GetParam().command, GetParam().payload);
  const Json result = resultOf(GetParam().name);
  EXPECT_EQ(result["ok"], false) << result.dump();
  EXPECT_EQ(result["reason"], GetParam().reason) << result.dump();
  // Silence proves something only after the time a lamp line would have needed: first the delay
  // before the lamp, then the crossing of the line.
  lampDelayPasses();
  test::spin(kLineCrossing);
  EXPECT_TRUE(lamps.received().isEmpty()) << lamps.received().toStdString();
}

// The clock is tried on both sides: 61 s old and 120 s ahead are both "stale". The apartment as
// text and an apartment given together with a section and floor are malformed, while 999, the
// number in the all-off line F999C0, is well formed but no lamp. gtest does not accept an empty
// test name, hence "no_id". The payloads are built when gtest registers the cases, so their times
// are counted from then.
INSTANTIATE_TEST_SUITE_P(
    Commands, FleetRefusalTest,
    ::testing::Values(
        RefusedCase{"stale", "light", command("stale", {{"apartment", 107}}, nowMs() - 61'000), "stale"},
        RefusedCase{"ahead", "all-off", command("ahead", {}, nowMs() + 120'000), "stale"},
        RefusedCase{"unknown", "reboot", command("unknown"), "unknown command"},
        RefusedCase{"text", "light",
                    QByteArray(R"({"id":"text","sent_at":)") + QByteArray::number(nowMs()) + R"(,"apartment":"107"})",
                    "malformed"},
        RefusedCase{"both", "light", command("both", {{"apartment", 7}, {"section", 1}, {"floor", 3}}), "malformed"},
        RefusedCase{"lamp999", "light", command("lamp999", {{"apartment", 999}}), "no such lamp"},
        RefusedCase{"floor1", "light", command("floor1", {{"section", 1}, {"floor", 1}}), "no such lamp"},
        RefusedCase{"", "light", "not json at all", "malformed"}),
    [](const auto& info) { return std::string(info.param.name).empty() ? std::string("no_id") : std::string(info.param.name); });

TEST_F(FleetScreenTest, MoreThanTenCommandsASecondAreRefused) {
  ASSERT_TRUE(test::waitUntil([&] { return state() == "ready"; }, 10s));
  // Distinct ids, burst-0 to burst-11, keep the results apart in the map; one shared id would
  // leave a single entry.
  for (int each = 0; each < 12; ++each) send("health", command(("burst-" + std::to_string(each)).c_str()));
  ASSERT_TRUE(test::waitUntil([&] { return results().size() == 12; }, 10s)) << results().size();
  int refused = 0;
  // Adds 1 for each result refused for this very reason, so a refusal on other grounds is not
  // counted; 12 sent less 10 allowed leaves 2.
  for (const auto& [id, result] : results()) refused += result["ok"] == false && result["reason"] == "too many";
  EXPECT_EQ(refused, 2);
}

TEST_F(FleetScreenTest, AScreenshotIsAPngOfTheWindowBeforeItsResult) {
  ASSERT_TRUE(test::waitUntil([&] { return state() == "ready"; }, 10s));
  send("screenshot", command("shot-1"));
  EXPECT_EQ(resultOf("shot-1")["ok"], true);
  // Read without waiting: resultOf() has just returned, so a picture already here came before the
  // result or together with it.
  const QList<QByteArray> pictures = watch->on("tovak/office-1/screenshot/shot-1");
  ASSERT_EQ(pictures.size(), 1) << "the picture, before the result";
  // The limit is 1 MiB, 1,048,576 bytes of PNG.
  EXPECT_LE(pictures.front().size(), 1 << 20);
  const QImage shot = QImage::fromData(pictures.front(), "PNG");
  ASSERT_FALSE(shot.isNull());
  // The window is brought to the picture's size so that one point means the same place in both.
  const QImage window = view.grabWindow().scaled(shot.size()).convertToFormat(QImage::Format_RGB32);
  // Cross-multiplied to compare the proportions without rounding: 1280 x 720 against 1920 x 1080
  // gives 1,382,400 on both sides.
  EXPECT_EQ(shot.width() * view.height(), shot.height() * view.width()) << "the window's shape";
  // The same picture: a few points across it, allowing for the scaling's blur.
  for (const QPoint at : {QPoint(shot.width() / 4, shot.height() / 4), QPoint(shot.width() / 2, shot.height() / 2),
                          QPoint(shot.width() * 3 / 4, shot.height() * 3 / 5)}) {
    const QColor a = shot.pixelColor(at), b = window.pixelColor(at);
    // The differences of the three channels are summed, so 60 allows about 20 in each.
    EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 60)
        << at.x() << "," << at.y();
  }
}

// The broker's access control: a kiosk's identity writes under its own name only.
TEST_F(FleetScreenTest, OneKiosksIdentityCannotPublishUnderAnothersTopics) {
  // A second client using the kiosk's own identity, so the broker applies to it the rules it
  // applies to office-1.
  test::BrokerWatch asOffice1(broker, QStringLiteral("tovak/office-1/cmd/#"), QStringLiteral("office-1"));
  ASSERT_TRUE(asOffice1.connected());
  // 0x87 is the MQTT 5 reason code for a publish the access rules forbid.
  EXPECT_EQ(asOffice1.publish(QStringLiteral("tovak/office-2/state"), "lost", true), 0x87) << "not authorised";
  // The same connection may write under its own name, which shows that the refusal above was about
  // the topic and not about the client.
  EXPECT_EQ(asOffice1.publish(QStringLiteral("tovak/office-1/health"), "{}", false), 0);
  test::spin(200ms);
  EXPECT_TRUE(watch->on("tovak/office-2/state").isEmpty());
}

// A command kept by the broker waited there: it is refused as retained, not acted on late.
class FleetRetainedCommandTest : public FleetScreenTest {
 protected:
  // Published before the kiosk starts, so that the broker already holds it when the kiosk
  // subscribes. Its sent_at is fresh, so age is not what gets it refused.
  void SetUp() override {
    ASSERT_EQ(watch->publish(QStringLiteral("tovak/office-1/cmd/light"), command("kept", {{"apartment", 5}}), true), 0);
    FleetScreenTest::SetUp();
  }
  void TearDown() override {
    // In MQTT an empty retained payload deletes the message kept for that topic.
    watch->publish(QStringLiteral("tovak/office-1/cmd/light"), {}, true);
    FleetScreenTest::TearDown();
  }
};

TEST_F(FleetRetainedCommandTest, IsRefusedAsRetained) {
  const Json result = resultOf("kept");
  EXPECT_EQ(result["reason"], "retained") << result.dump();
  lampDelayPasses();
  test::spin(kLineCrossing);
  EXPECT_TRUE(lamps.received().isEmpty());
}

// The visit log is the outbox: each row reaches the broker once it is
// acknowledged, and a broker away under a hundred touches loses none.
class FleetVisitsTest : public FleetScreenTest {
 protected:
  QString extraEnv() const override { return QStringLiteral("VISIT_LOG=%1\n").arg(visitLog()); }
  QString visitLog() const { return dir.filePath(QStringLiteral("visits.sqlite")); }

  // Every row id the broker carried, with how many times.
  std::map<std::string, int> arrived() const {
    // One payload is an array of rows, so rows are counted across all batches; a row delivered
    // twice shows as 2.
    std::map<std::string, int> ids;
    for (const QByteArray& payload : watch->on(QStringLiteral("tovak/office-1/visits")))
      for (const Json& row : Json::parse(payload.toStdString())) ++ids[row["id"].get<std::string>()];
    return ids;
  }
  // The rows in the kiosk's log: their ids as the fleet names them, and which were acknowledged.
  std::map<std::string, bool> logged() const {
    // Opens the kiosk's database read-only beside the running kiosk. An error, such as a file not
    // there yet, ends the reading and returns the rows got so far, so callers poll until the count
    // fits.
    std::map<std::string, bool> rows;
    try {
      SqliteDatabase db(visitLog(), SqliteDatabase::Mode::ReadOnly);
      // A row is known to the fleet as office-1:<log id>:<row id>; the same text must be built
      // here for these keys to match those of arrived().
      const QString prefix = QStringLiteral("office-1:") + visit_table::logId(db) + QLatin1Char(':');
      SqliteStatement select = db.prepare("SELECT id, sent FROM visit_events ORDER BY id");
      while (select.step()) rows[(prefix + QString::number(select.integer(0))).toStdString()] = select.integer(1) != 0;
    } catch (const std::exception&) {
    }
    return rows;
  }
  // Starts with the first section and alternates, so the first row logged is for section 1, and
  // neighbouring touches never choose the same section twice.
  void touchSections(int touches) {
    for (int touch = 0; touch < touches; ++touch) tap(touch % 2 ? "secondSectionButton" : "firstSectionButton");
  }

  QTemporaryDir dir;
};

TEST_F(FleetVisitsTest, EveryRowArrivesOnceWithItsFieldsAndIsMarkedSent) {
  ASSERT_TRUE(test::waitUntil([&] { return state() == "ready"; }, 10s));
  touchSections(6);
  ASSERT_TRUE(test::waitUntil([&] { return logged().size() == 6; }, 10s));
  ASSERT_TRUE(test::waitUntil([&] { return arrived().size() == 6; }, 20s)) << arrived().size();
  for (const auto& [id, times] : arrived()) EXPECT_EQ(times, 1) << id;
  EXPECT_TRUE(test::waitUntil([&] {
    for (const auto& [id, sent] : logged())
      if (!sent) return false;
    return true;
  }, 10s)) << "marked sent once acknowledged";
  // The first row of the first batch, hence the oldest one sent.
  const Json first = Json::parse(watch->on("tovak/office-1/visits").front().toStdString()).front();
  EXPECT_EQ(first["kind"], "section_chosen");
  EXPECT_EQ(first["section"], 1);
  // Exactly three digits of milliseconds are required here, unlike the health's started_at.
  EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d)$)"))
                  .match(QString::fromStdString(first["at"].get<std::string>()))
                  .hasMatch())
      << first.dump();
  // The map is ordered as text, where a row 10 would come before a row 2; with six rows the first
  // key is still the oldest row.
  EXPECT_EQ(logged().begin()->first, first["id"]);
}

TEST_F(FleetVisitsTest, ABrokerAwayUnderAHundredTouchesLosesNoRow) {
  ASSERT_TRUE(test::waitUntil([&] { return state() == "ready"; }, 10s));
  touchSections(10);
  // Arrival at the watch does not mean the kiosk has its acknowledgement yet, so the log's sent
  // marks, and not this count, decide below which rows were settled.
  ASSERT_TRUE(test::waitUntil([&] { return arrived().size() == 10; }, 20s));
  broker.stop();
  touchSections(100);
  // Ten rows from before and a hundred written with no broker to take them: logging does not
  // depend on the connection.
  ASSERT_TRUE(test::waitUntil([&] { return logged().size() == 110; }, 20s)) << logged().size();
  // Acknowledged before the broker went: these must never come again.
  std::set<std::string> acknowledged;
  for (const auto& [id, sent] : logged())
    if (sent) acknowledged.insert(id);
  ASSERT_TRUE(broker.start());
  // The watch connected before is gone with the broker: a new one.
  watch = std::make_unique<test::BrokerWatch>(broker);
  // The long limit covers the kiosk's reconnecting as well as the sending of the whole backlog.
  ASSERT_TRUE(test::waitUntil([&] {
    for (const auto& [id, sent] : logged())
      if (!sent) return false;
    return true;
  }, 120s)) << "every row acknowledged";
  // Holds what the new watch received, so rows delivered before the stop are absent unless they
  // were sent again.
  const std::map<std::string, int> after = arrived();
  // count() on the map tells whether an id is present, 0 or 1, and not how often it came, so a row
  // delivered twice passes.
  for (const auto& [id, sent] : logged()) {
    if (acknowledged.count(id)) {
      EXPECT_EQ(after.count(id), 0u) << id << " acknowledged before, sent again";
    } else {
      // Rows sent but not acknowledged when the broker went may come twice; others once.
      EXPECT_EQ(after.count(id), 1u) << id << " did not arrive";
    }
  }
}

// A wrong CA: one line, and the kiosk runs on.
class FleetWrongCaTest : public FleetScreenTest {
 protected:
  // Makes a second authority in a directory of its own; the script works in the current directory.
  // The log capture has to start before the base SetUp() to catch what the kiosk says while
  // starting.
  void SetUp() override {
    QProcess script;
    script.setWorkingDirectory(otherCa.path());
    script.start(QStringLiteral(TOVAK_SOURCE_DIR "/packaging/fleet/tovak-fleet-cert"), {QStringLiteral("ca")});
    ASSERT_TRUE(script.waitForFinished(60000));
    log = std::make_unique<test::LogCapture>();
    FleetScreenTest::SetUp();
  }
  // The certificate and key are the good ones for office-1, so the CA file is the one thing wrong.
  QString moreEnv() const override {
    return QStringLiteral("FLEET_BROKER=%1\nFLEET_CA=%2\nFLEET_CERT=%3\nFLEET_KEY=%4\n")
        .arg(broker.tlsUrl(), otherCa.filePath("ca.crt"), broker.certFile("office-1"), broker.keyFile("office-1"));
  }
  QTemporaryDir otherCa;
  std::unique_ptr<test::LogCapture> log;
};

TEST_F(FleetWrongCaTest, IsOneLineAndTheKioskRunsOn) {
  // The first attempt and those 1 s and 2 s after it.
  test::spin(4s);
  const QStringList lines = log->messages().filter("Fleet: the broker");
  // Several attempts fail in this time, yet the fault is reported once and not at each retry.
  ASSERT_EQ(lines.size(), 1) << log->messages().join(" | ").toStdString();
  EXPECT_TRUE(lines.front().contains("cannot be reached")) << lines.front().toStdString();
  EXPECT_TRUE(log->messages().filter("Fleet: connected").isEmpty());
  EXPECT_TRUE(state().isEmpty());
  tap("firstSectionButton");
  EXPECT_NE(waitFor("floorTile:7"), nullptr) << "the kiosk answers touches";
}

// A user and a password file on a loopback broker without TLS: it connects,
// and the password is nowhere in the log.
class FleetPasswordTest : public FleetScreenTest {
 protected:
  // The password file must exist with its final permissions, and the capture must be running,
  // before the kiosk starts in the base SetUp().
  void SetUp() override {
    QFile file(passwordFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(test::MosquittoBroker::kPassword) + "\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | (readableByOthers() ? QFileDevice::ReadOther : QFileDevice::Permissions()));
    log = std::make_unique<test::LogCapture>();
    FleetScreenTest::SetUp();
  }
  // The kiosk is office-7 here while the fixture's watch follows office-1, so these tests judge
  // the connection by the log and not by state(). The last two values go into one arg() call, so a
  // % in the first is not taken for a place marker.
  QString moreEnv() const override {
    return QStringLiteral("FLEET_BROKER=mqtt://127.0.0.1:%1\nFLEET_ID=office-7\nFLEET_USER=%2\nFLEET_PASSWORD_FILE=%3\n")
        .arg(broker.passwordPort())
        .arg(test::MosquittoBroker::kUser, passwordFile());
  }
  // Called from SetUp() and not from a constructor, so a derived fixture's answer takes effect.
  virtual bool readableByOthers() const { return false; }
  QString passwordFile() const { return dir.filePath(QStringLiteral("password")); }
  QTemporaryDir dir;
  std::unique_ptr<test::LogCapture> log;
};

TEST_F(FleetPasswordTest, ConnectsAndThePasswordIsNeverLogged) {
  ASSERT_TRUE(test::waitUntil([&] { return log->messages().filter("Fleet: connected").size() == 1; }, 10s))
      << log->messages().join(" | ").toStdString();
  EXPECT_TRUE(log->messages().filter(test::MosquittoBroker::kPassword).isEmpty());
  // The broker's own log is searched too, not just the kiosk's.
  EXPECT_FALSE(broker.log().contains(test::MosquittoBroker::kPassword));
}

class FleetOpenPasswordFileTest : public FleetPasswordTest {
 protected:
  bool readableByOthers() const override { return true; }
};

TEST_F(FleetOpenPasswordFileTest, IsRefusedInOneLine) {
  // Looked up without waiting: the refusal has to be logged by the time SetUp() returns.
  const QStringList lines = log->messages().filter("FLEET_PASSWORD_FILE");
  ASSERT_EQ(lines.size(), 1) << log->messages().join(" | ").toStdString();
  EXPECT_TRUE(lines.front().contains("can be read by other users"));
  EXPECT_FALSE(lines.front().contains(test::MosquittoBroker::kPassword));
  // Leaves time for a connection attempt before its absence is checked.
  test::spin(1s);
  EXPECT_TRUE(log->messages().filter("Fleet: connected").isEmpty());
}

}  // namespace
}  // namespace tovak
