// The kiosk as installed, a process on a virtual display, and its state on
// a real mosquitto broker: "ready" once its window shows, "lost" (its will)
// when it is killed, "stopped" when it ends cleanly (systemd's SIGTERM).

#include "support/event_loop.h"
#include "support/loopback_server.h"
#include "support/mosquitto_broker.h"
#include "support/virtual_display.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// A copy of the runnable layout with a .env of its own.
class Installation {
 public:
  explicit Installation(const QByteArray& env) {
    const QString dist = qEnvironmentVariable("TOVAK_DIST_DIR");
    QDir root(dir_.path());
    root.mkpath("data/bundle");
    QFile::copy(dist + "/tovak", root.filePath("tovak"));
    QFile::link(dist + "/libtovak_engine.so", root.filePath("libtovak_engine.so"));
    QFile::link(dist + "/data/app.so", root.filePath("data/app.so"));
    QFile::link(dist + "/data/tovak-plan-renderer", root.filePath("data/tovak-plan-renderer"));
    QFile::link(dist + "/data/bundle/assets", root.filePath("data/bundle/assets"));
    QFile file(root.filePath("data/bundle/.env"));
    file.open(QIODevice::WriteOnly);
    file.write(env);
  }
  QString program() const { return dir_.filePath("tovak"); }

 private:
  QTemporaryDir dir_;
};

class FleetKioskTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = new test::VirtualDisplay(); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }
  void TearDown() override {
    if (kiosk_.state() != QProcess::NotRunning) {
      kiosk_.kill();
      kiosk_.waitForFinished();
    }
  }

  void startKiosk() {
    ASSERT_TRUE(display_->isRunning()) << "Xvfb could not start";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display_->name());
    environment.remove("QT_QPA_PLATFORM");
    environment.insert("QT_QUICK_BACKEND", "software");
    kiosk_.setProcessEnvironment(environment);
    kiosk_.setProcessChannelMode(QProcess::MergedChannels);
    kiosk_.start(installation_.program(), {});
    ASSERT_TRUE(kiosk_.waitForStarted());
  }
  QString state() const {
    const QList<QByteArray> states = watch_.on(QStringLiteral("tovak/office-1/state"));
    return states.isEmpty() ? QString() : QString::fromUtf8(states.last());
  }
  bool waitForState(const char* wanted, std::chrono::milliseconds within) {
    return test::waitUntil([&] { return state() == QLatin1String(wanted); }, within);
  }

  static test::VirtualDisplay* display_;
  test::LoopbackServer sales_;
  test::MosquittoBroker broker_;
  Installation installation_{
      (QStringLiteral("BASE_URL=%1\n").arg(QString::fromStdString(sales_.baseUrl())) + broker_.kioskEnv("office-1"))
          .toUtf8()};
  test::BrokerWatch watch_{broker_};
  QProcess kiosk_;
};

test::VirtualDisplay* FleetKioskTest::display_ = nullptr;

TEST_F(FleetKioskTest, ReadyOnceShownLostWhenKilledAndStoppedAfterACleanEnd) {
  startKiosk();
  ASSERT_TRUE(waitForState("ready", 30s)) << state().toStdString() << "\n" << kiosk_.readAll().toStdString();

  ::kill(static_cast<pid_t>(kiosk_.processId()), SIGKILL);
  ASSERT_TRUE(kiosk_.waitForFinished(5000));
  // The broker's keepalive allows 1.5 times 30 s of silence; a process that
  // dies closes its connection, and the will comes at once.
  EXPECT_TRUE(waitForState("lost", 46s)) << state().toStdString();

  startKiosk();
  ASSERT_TRUE(waitForState("ready", 30s)) << state().toStdString();
  ::kill(static_cast<pid_t>(kiosk_.processId()), SIGTERM);
  ASSERT_TRUE(test::waitUntil([&] { return kiosk_.state() == QProcess::NotRunning; }, 15s));
  EXPECT_EQ(kiosk_.exitStatus(), QProcess::NormalExit) << kiosk_.readAll().toStdString();
  EXPECT_TRUE(waitForState("stopped", 5s)) << state().toStdString();
}

}  // namespace
}  // namespace tovak
