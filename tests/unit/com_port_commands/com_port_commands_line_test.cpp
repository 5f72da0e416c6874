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
};

class ComPortCommandsMissingPortTest : public ::testing::TestWithParam<MissingPortCase> {};

TEST_P(ComPortCommandsMissingPortTest, EveryCommandLogsThreeLinesEndingInPortClosed) {
  test::LogCapture log;
  std::shared_ptr<ComPortCommands> link;
  ASSERT_NO_THROW(link = linkNamed(QString::fromUtf8(GetParam().envLines)));

  link->writeCommandsUpInPort(1, 1007);
  link->writeCommandsDisableEnableAllInPort(0);

  EXPECT_EQ(log.messages(QStringLiteral("tovak.serial")),
            (QStringList{listedPortsLine(), "Command F1007C1;\n", QStringLiteral("Порт закрыт"), listedPortsLine(),
                         "Command F999C0;\n", QStringLiteral("Порт закрыт")}));
}

INSTANTIATE_TEST_SUITE_P(Names, ComPortCommandsMissingPortTest,
                         ::testing::Values(MissingPortCase{"key_absent", ""},
                                           MissingPortCase{"empty", "NAME_PORT="},
                                           MissingPortCase{"windows_name", "NAME_PORT=COM3"},
                                           MissingPortCase{"missing_device", "NAME_PORT=/dev/tovak-no-such-port"},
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

TEST(ComPortCommandsSocketTest, PeerGoingAwayClosesThePortUntilResumed) {
  auto server = std::make_unique<DeviceServer>();
  test::LogCapture log;
  auto link = linkNamed("NAME_PORT=" + server->name());
  ASSERT_TRUE(test::waitUntil([&] { return server->connected(); }));

  server.reset();
  ASSERT_TRUE(test::waitUntil([&] { return !link->isPortOpen(); }));
  link->writeCommandsUpInPort(1, 1007);
  EXPECT_EQ(log.messages(QStringLiteral("tovak.serial")).last(), QStringLiteral("Порт закрыт"));
}

}  // namespace
}  // namespace tovak
