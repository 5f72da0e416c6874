// The shared link on real lines: libserialport for names that name no port,
// and TCP for "socket://HOST:PORT".

#include "services/com_port_commands/com_port_commands.h"

#include "env/env.h"
#include "services/com_port_commands/libserialport_backend.h"
#include "support/device_server.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <libserialport.h>

using namespace std::chrono_literals;

namespace tovak {
namespace {

// The link the root builds from a .env holding `envLines`.
std::shared_ptr<ComPortCommands> linkNamed(const QString& envLines) {
  Env::instance().loadFromText(QStringLiteral("BASE_URL=http://127.0.0.1:1\n") + envLines, QStringLiteral("test"));
  return ComPortCommands::instance(Env::instance().get(QStringLiteral("NAME_PORT")));
}

QString listedPortsLine() { return "AvailablePort [" + listSerialPorts().join(QStringLiteral(", ")) + "]"; }

struct MissingPortCase {
  const char* name;
  const char* envLines;
  // A serial port's name may name a port later: its absence is an outage,
  // told once. Names that can never name a line are left at that.
  bool lookedForAgain = false;
};

class ComPortCommandsMissingPortTest : public ::testing::TestWithParam<MissingPortCase> {};

TEST_P(ComPortCommandsMissingPortTest, EveryCommandLogsThreeLinesEndingInPortClosed) {
  test::LogCapture log;
  std::shared_ptr<ComPortCommands> link;
  ASSERT_NO_THROW(link = linkNamed(QString::fromUtf8(GetParam().envLines)));

  link->writeCommandsUpInPort(1, 1007);
  link->writeCommandsDisableEnableAllInPort(0);

  QStringList lines = log.messages(QStringLiteral("tovak.serial"));
  EXPECT_EQ(link->isLineDown(), GetParam().lookedForAgain);
  if (GetParam().lookedForAgain && !lines.isEmpty()) {
    EXPECT_TRUE(lines.first().startsWith("[--- lamp line ")) << lines.first().toStdString();
    lines.removeFirst();
  }
  EXPECT_EQ(lines, (QStringList{listedPortsLine(), "Command F1007C1;\n", QStringLiteral("Порт закрыт"), listedPortsLine(),
                                "Command F999C0;\n", QStringLiteral("Порт закрыт")}));
}

INSTANTIATE_TEST_SUITE_P(Names, ComPortCommandsMissingPortTest,
                         ::testing::Values(MissingPortCase{"key_absent", ""},
                                           MissingPortCase{"empty", "NAME_PORT="},
                                           MissingPortCase{"windows_name", "NAME_PORT=COM3", true},
                                           MissingPortCase{"missing_device", "NAME_PORT=/dev/tovak-no-such-port", true},
                                           MissingPortCase{"socket_without_port", "NAME_PORT=socket://127.0.0.1"},
                                           MissingPortCase{"socket_with_path", "NAME_PORT=socket://127.0.0.1:80/x"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The nine settings reach libserialport as its own values; no device is
// needed to read them back from the configuration the port is given.
TEST(ComPortCommandsLineSettingsTest, TheConfigurationHoldsTheNineSettings) {
  sp_port_config* config = newLineConfig(ComPortCommands::lineSettings());
  ASSERT_NE(config, nullptr);
  int baudrate = 0, bits = 0, stopbits = 0;
  sp_parity parity = SP_PARITY_INVALID;
  sp_xonxoff xonXoff = SP_XONXOFF_INVALID;
  sp_rts rts = SP_RTS_INVALID;
  sp_cts cts = SP_CTS_INVALID;
  sp_dsr dsr = SP_DSR_INVALID;
  sp_dtr dtr = SP_DTR_INVALID;
  EXPECT_EQ(sp_get_config_baudrate(config, &baudrate), SP_OK);
  EXPECT_EQ(sp_get_config_bits(config, &bits), SP_OK);
  EXPECT_EQ(sp_get_config_parity(config, &parity), SP_OK);
  EXPECT_EQ(sp_get_config_stopbits(config, &stopbits), SP_OK);
  EXPECT_EQ(sp_get_config_xon_xoff(config, &xonXoff), SP_OK);
  EXPECT_EQ(sp_get_config_rts(config, &rts), SP_OK);
  EXPECT_EQ(sp_get_config_cts(config, &cts), SP_OK);
  EXPECT_EQ(sp_get_config_dsr(config, &dsr), SP_OK);
  EXPECT_EQ(sp_get_config_dtr(config, &dtr), SP_OK);
  sp_free_config(config);
  EXPECT_EQ(baudrate, 9600);
  EXPECT_EQ(bits, 8);
  EXPECT_EQ(parity, SP_PARITY_NONE);
  EXPECT_EQ(stopbits, 1);
  EXPECT_EQ(xonXoff, SP_XONXOFF_DISABLED);
  EXPECT_EQ(rts, SP_RTS_ON);
  EXPECT_EQ(cts, SP_CTS_IGNORE);
  EXPECT_EQ(dsr, SP_DSR_IGNORE);
  EXPECT_EQ(dtr, SP_DTR_ON);
}

using test::DeviceServer;

TEST(ComPortCommandsSocketTest, SendsTheSameBytesOverTcpEvenWhileConnecting) {
  DeviceServer server;
  test::LogCapture log;
  auto link = linkNamed("NAME_PORT=" + server.name());

  link->writeCommandsUpInPort(1, 1007);
  link->writeCommandsDisableEnableAllInPort(0);

  ASSERT_TRUE(test::waitUntil([&] { return server.received().size() >= 17; }));
  EXPECT_EQ(server.received(), "F1007C1;\nF999C0;\n");
  const QStringList lines = log.messages(QStringLiteral("tovak.serial"));
  EXPECT_EQ(lines.value(2), "Write Bytes: 9");
  EXPECT_EQ(lines.value(5), "Write Bytes: 8");
}

TEST(ComPortCommandsSocketTest, NobodyListeningMeansThePortIsClosed) {
  quint16 freePort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    freePort = probe.serverPort();
  }
  test::LogCapture log;
  auto link = linkNamed(QStringLiteral("NAME_PORT=socket://127.0.0.1:%1").arg(freePort));
  ASSERT_TRUE(test::waitUntil([&] { return !link->isPortOpen(); }));

  link->writeCommandsUpInPort(1, 1007);
  EXPECT_EQ(log.messages(QStringLiteral("tovak.serial")).last(), QStringLiteral("Порт закрыт"));
}

TEST(ComPortCommandsSocketTest, InactiveDisconnectsAndResumeConnectsAgain) {
  DeviceServer server;
  auto link = linkNamed("NAME_PORT=" + server.name());
  ASSERT_TRUE(test::waitUntil([&] { return server.connected(); }));

  Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
  ASSERT_TRUE(test::waitUntil([&] { return !server.connected(); }));
  EXPECT_FALSE(link->isPortOpen());

  Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  link->writeCommandsUpInPort(1, 2003);
  ASSERT_TRUE(test::waitUntil([&] { return server.received() == "F2003C1;\n"; }));
  EXPECT_EQ(server.connections(), 2);
}

// A controller that reboots: it drops the connection and takes none for a
// while. The model comes back to what the screen shows (all off, then the
// lamps lit since the last all-off, those asked for meanwhile included),
// nothing else of the outage is replayed, and new commands follow.
TEST(ComPortCommandsSocketTest, TheLineDroppedAndBackShowsTheScreensLampsAgainThenNewCommands) {
  DeviceServer server;
  test::LogCapture log;
  auto link = linkNamed("NAME_PORT=" + server.name());
  link->writeCommandsDisableEnableAllInPort(0);
  link->writeCommandsUpInPort(1, 1007);
  link->writeCommandsUpInPort(1, 304);
  ASSERT_TRUE(test::waitUntil([&] { return server.received().endsWith("F304C1;\n"); }));

  server.stopListening();
  server.dropConnection();
  ASSERT_TRUE(test::waitUntil([&] { return link->isLineDown(); }));
  link->writeCommandsUpInPort(1, 305);
  link->writeCommandsUpInPort(0, 1007);
  link->writeCommandsUpInPort(1, 2003);
  EXPECT_EQ(log.messages(QStringLiteral("tovak.serial")).last(), QStringLiteral("Порт закрыт"));
  test::spin(2500ms);  // the controller boots
  ASSERT_TRUE(server.listenAgain());

  ASSERT_TRUE(test::waitUntil([&] { return !link->isLineDown(); }, 5s));
  link->writeCommandsUpInPort(1, 2004);
  const QByteArray before = "F999C0;\nF1007C1;\nF304C1;\n";
  const QByteArray back = "F999C0;\nF304C1;\nF305C1;\nF2003C1;\n";
  ASSERT_TRUE(test::waitUntil([&] { return server.received().size() >= before.size() + back.size() + 9; }));
  EXPECT_EQ(server.received(), before + back + "F2004C1;\n");
  EXPECT_EQ(server.connections(), 2);
  const QStringList outage = log.messages(QStringLiteral("tovak.serial")).filter(QStringLiteral("lamp line "));
  ASSERT_EQ(outage.size(), 2) << outage.join('\n').toStdString();
  EXPECT_TRUE(outage[0].startsWith("[--- lamp line " + server.name() + " is down: ")) << outage[0].toStdString();
  EXPECT_TRUE(outage[1].startsWith("lamp line " + server.name() + " is back after ")) << outage[1].toStdString();
}

TEST(ComPortCommandsSocketTest, ALineAbsentAtStartLightsTheLampsOnceItAppears) {
  DeviceServer server;
  server.stopListening();
  auto link = linkNamed("NAME_PORT=" + server.name());
  link->writeCommandsDisableEnableAllInPort(0);
  link->writeCommandsUpInPort(1, 1012);
  ASSERT_TRUE(test::waitUntil([&] { return link->isLineDown(); }));

  ASSERT_TRUE(server.listenAgain());
  ASSERT_TRUE(test::waitUntil([&] { return server.received() == "F999C0;\nF1012C1;\n"; }, 5s)) << server.received().toStdString();
}

// A peer that takes each connection and closes it at once: the link tries
// again at its pace, not in a storm.
TEST(ComPortCommandsSocketTest, AttemptsToOpenTheLineAgainKeepTheirPace) {
  DeviceServer server;
  server.closeEachConnection(true);
  auto link = linkNamed("NAME_PORT=" + server.name());
  for (int command = 0; command < 50; ++command) {
    link->writeCommandsUpInPort(1, 1002 + command % 15);
    test::spin(100ms);
  }
  // 5 s: the first connection, the first command's attempt, then one every 2 s.
  EXPECT_GE(server.connections(), 2);
  EXPECT_LE(server.connections(), 5);
}

}  // namespace
}  // namespace tovak
