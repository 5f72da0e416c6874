// The lighting link against a recording fake line: bytes, log lines, failure
// path, life cycle, the queued remainder of short writes, and the line coming
// back by itself after an outage.

#include "services/com_port_commands/com_port_commands.h"

#include "fake_serial_backend.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace tovak {
namespace {

// The ports are listed for every command, so this line stands before its "Command" line in the
// expected logs.
const QString portsLine = QStringLiteral("AvailablePort [/dev/ttyUSB0, /dev/ttyUSB1]");
const QString downLine = QStringLiteral(
    "[--- lamp line /dev/ttyUSB0 is down: SerialPortError: Input/output error, errno = 5; it is opened again every 2 s ---]");

// Emitting the signal by hand leaves the platform's own state as it is, so the link is driven by
// the state passed here.
void changeApplicationState(Qt::ApplicationState state) { Q_EMIT qGuiApp->applicationStateChanged(state); }

// The test and the link share one FakeLine: a test sets a switch on `line`, and the link meets it
// at its next call. The order of the members matters, since `link` is built from `line`, and `log`
// starts capturing after the link exists.
class ComPortCommandsFakeTest : public ::testing::Test {
 protected:
  QStringList serialLog() const { return log.messages(QStringLiteral("tovak.serial")); }

  std::shared_ptr<test::FakeLine> line = std::make_shared<test::FakeLine>();
  ComPortCommands link{QStringLiteral("/dev/ttyUSB0"), test::fakeBinder(line)};
  test::LogCapture log;
};

TEST_F(ComPortCommandsFakeTest, FakeInitPortOpensThenAppliesTheNineLineSettingsInOrder) {
  link.initPort();

  // The settings go on after the port is open, all nine in a single configure call.
  EXPECT_EQ(line->calls, (std::vector<QString>{"bind", "open", "configure"}));
  ASSERT_EQ(line->configurations.size(), 1u);
  EXPECT_EQ(line->configurations[0], (std::vector<LineSetting>{BaudRate{9600}, DataBits{8}, Parity::None, StopBits{1},
                                                               XonXoff::Disabled, Rts::On, Cts::Ignore, Dsr::Ignore,
                                                               Dtr::On}));
}

// One command with the bytes it must put on the line and the text it must log. `name` becomes part
// of the test's name, so it has to be unique and made of letters, digits and underscores.
struct CommandCase {
  const char* name;
  std::function<void(ComPortCommands&)> send;
  QByteArray bytes;
  QString command;
};

class ComPortCommandsFakeCommandTest : public ComPortCommandsFakeTest,
                                       public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ComPortCommandsFakeCommandTest, FakeWritesTheAsciiCommandAndLogsThreeLines) {
  link.initPort();
  GetParam().send(link);

  EXPECT_EQ(line->received, GetParam().bytes);
  EXPECT_EQ(serialLog(), (QStringList{portsLine, "Command " + GetParam().command,
                                      "Write Bytes: " + QString::number(GetParam().bytes.size())}));
}

// The first argument of writeCommandsUpInPort becomes the digit after C and the second the number
// after F, while the all-lamps command has the fixed number 999. So (1, 1007) gives F1007C1; and a
// line feed, 9 bytes.
INSTANTIATE_TEST_SUITE_P(
    Commands, ComPortCommandsFakeCommandTest,
    ::testing::Values(
        CommandCase{"floor_7_of_first_section", [](ComPortCommands& link) { link.writeCommandsUpInPort(1, 1007); },
                    QByteArray("F1007C1;\n"), QStringLiteral("F1007C1;\n")},
        CommandCase{"all_lamps_off", [](ComPortCommands& link) { link.writeCommandsDisableEnableAllInPort(0); },
                    QByteArray("F999C0;\n"), QStringLiteral("F999C0;\n")},
        CommandCase{"apartment_lamp", [](ComPortCommands& link) { link.writeCommandsUpInPort(1, 304); },
                    QByteArray("F304C1;\n"), QStringLiteral("F304C1;\n")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComPortCommandsFakeTest, FakeClosedPortLogsPortClosedAndSendsNothing) {
  line->opens = false;
  line->ports.clear();
  link.initPort();

  link.writeCommandsUpInPort(1, 2016);

  EXPECT_TRUE(line->writes.empty());
  // Two attempts to open fail, yet the outage is logged once. The command is still logged before
  // it is turned away.
  EXPECT_EQ(serialLog(),
            (QStringList{downLine, "AvailablePort []", "Command F2016C1;\n", QStringLiteral("Порт закрыт")}));
  EXPECT_EQ(line->count("open"), 2) << "the command tried the line again once";
}

TEST_F(ComPortCommandsFakeTest, FakeNegativeWriteWithoutOsErrorIsLoggedAsItsNumber) {
  // The write returns -1 without an error being injected. Unlike an injected write error, this is
  // logged as a plain number and leaves the port open.
  line->plainWriteResult = -1;
  link.initPort();

  EXPECT_NO_THROW(link.writeCommandsUpInPort(1, 1007));
  EXPECT_EQ(serialLog().last(), "Write Bytes: -1");
  EXPECT_EQ(line->count("close"), 0);
}

TEST_F(ComPortCommandsFakeTest, FakeListingErrorReachesTheCallerBeforeAnythingIsLoggedOrWritten) {
  // Listing the ports is the first step of a command, so an error there leaves no log line and no
  // bytes. It arrives as the SerialPortError itself, not wrapped as a write failure is, and the
  // port stays open.
  line->failListing = SerialPortError(QStringLiteral("Permission denied"), 13);
  link.initPort();

  try {
    link.writeCommandsUpInPort(1, 1007);
    FAIL() << "the listing error should reach the caller";
  } catch (const SerialPortError& error) {
    EXPECT_EQ(error.text(), "SerialPortError: Permission denied, errno = 13");
  }
  EXPECT_TRUE(serialLog().isEmpty());
  EXPECT_TRUE(line->writes.empty());
  EXPECT_EQ(line->count("close"), 0);
}

// A way to make the next command fail; `inject` sets one switch of the fake line.
struct FailureCase {
  const char* name;
  std::function<void(test::FakeLine&, const SerialPortError&)> inject;
};

class ComPortCommandsFakeFailureTest : public ComPortCommandsFakeTest,
                                       public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ComPortCommandsFakeFailureTest, FakeFailureLogsTheLastErrorClosesThePortAndRaises) {
  const SerialPortError error(QStringLiteral("Input/output error"), 5);
  line->lastError = error;
  link.initPort();
  // Injected after initPort, so the port opens normally and the failure strikes inside the
  // command.
  GetParam().inject(*line, error);

  try {
    link.writeCommandsUpInPort(1, 1007);
    FAIL() << "the failure should be raised";
  } catch (const SerialPortError&) {
    FAIL() << "a general exception is raised, not the serial-port error itself";
  } catch (const std::exception& raised) {
    EXPECT_STREQ(raised.what(), "Exception: SerialPortError: Input/output error, errno = 5");
  }
  // The last error is logged before the line is declared down, and both come before the exception
  // reaches the caller.
  EXPECT_EQ(serialLog(), (QStringList{portsLine, "Command F1007C1;\n", "SerialPortError: Input/output error, errno = 5",
                                      downLine}));
  EXPECT_EQ(line->calls.back(), "close");
  EXPECT_TRUE(link.isLineDown());

  // The line works again: the next command finds the port anew, sets it up,
  // brings the model back to what it should show, and goes out after it.
  line->failWrites.reset();
  // Each case set just one of the two switches; clearing both lets this ending serve either case.
  line->failIsOpen.reset();
  log.clear();
  line->calls.clear();
  EXPECT_NO_THROW(link.writeCommandsDisableEnableAllInPort(0));
  // Three commands go out in two writes: 17 bytes that set the model again, F999C0 and F1007C1
  // together, then the 8 bytes of the new command.
  EXPECT_EQ(line->calls, (std::vector<QString>{"bind", "open", "configure", "write", "write"}));
  // F1007C1 is sent although its own write failed: the link remembers what was asked for, not what
  // got through.
  EXPECT_EQ(line->received, "F999C0;\nF1007C1;\nF999C0;\n");
  const QStringList lines = serialLog();
  ASSERT_EQ(lines.size(), 4);
  // The middle of this line holds how long the outage lasted, which varies, so only its start and
  // end are compared.
  EXPECT_TRUE(lines[0].startsWith("lamp line /dev/ttyUSB0 is back after ")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].endsWith("; the model is set again: all off, then on: [1007]")) << lines[0].toStdString();
  EXPECT_EQ(lines.mid(1), (QStringList{portsLine, "Command F999C0;\n", "Write Bytes: 8"}));
  EXPECT_FALSE(link.isLineDown());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ComPortCommandsFakeFailureTest,
    ::testing::Values(FailureCase{"write_fails", [](test::FakeLine& line, const SerialPortError& error) { line.failWrites = error; }},
                      FailureCase{"open_check_fails",
                                  [](test::FakeLine& line, const SerialPortError& error) { line.failIsOpen = error; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComPortCommandsFakeTest, FakeInactiveClosesThePortAndResumeReopensItWithoutNewSettings) {
  link.initPort();

  changeApplicationState(Qt::ApplicationInactive);  // from no known state
  EXPECT_EQ(line->calls.back(), "close");
  link.writeCommandsUpInPort(1, 1007);
  // While the application is inactive a command does not reopen the port, as the list of calls
  // below confirms.
  EXPECT_EQ(serialLog().last(), QStringLiteral("Порт закрыт"));

  changeApplicationState(Qt::ApplicationActive);
  // A pause is not an outage: resuming opens the same port again without a new bind or configure.
  EXPECT_EQ(line->calls, (std::vector<QString>{"bind", "open", "configure", "close", "open"}));
  link.writeCommandsUpInPort(1, 1007);
  EXPECT_EQ(serialLog().last(), "Write Bytes: 9");

  changeApplicationState(Qt::ApplicationInactive);  // from active
  EXPECT_EQ(line->count("close"), 2);
  // One command arrived, the one given after the resume. What was asked for during the pause of a
  // working line is not sent later.
  EXPECT_EQ(line->received, "F1007C1;\n");
}

// A line that refuses its settings (an adapter pulled at start, say) is not
// written to with the wrong ones: it stays down, logged once, and is tried
// again at the next command and then every 2 s, never more often; what the
// screens asked for meanwhile is what the model shows when it is back.
TEST_F(ComPortCommandsFakeTest, FakeRefusedSettingsKeepTheLineDownUntilAPacedAttemptSetsItUp) {
  line->failConfigure = SerialPortError(QStringLiteral("Device or resource busy"), 16);
  link.initPort();
  EXPECT_TRUE(link.isLineDown());
  // Opening succeeded and only the settings were refused, yet the port must not stay open.
  EXPECT_FALSE(line->isOpen);

  link.writeCommandsUpInPort(1, 1007);
  link.writeCommandsUpInPort(1, 1008);
  link.writeCommandsUpInPort(1, 1009);
  link.writeCommandsUpInPort(0, 1009);
  // The first command tries the line at once; the other three follow within the 2 s interval and
  // must not try again.
  EXPECT_EQ(line->count(QStringLiteral("bind")), 2) << "at start and at the first command only";
  EXPECT_EQ(serialLog().filter(QStringLiteral("[---")),
            QStringList{"[--- lamp line /dev/ttyUSB0 is down: SerialPortError: Device or resource busy, errno = 16; "
                        "it is opened again every 2 s ---]"});
  EXPECT_EQ(serialLog().filter(QStringLiteral("Порт закрыт")).size(), 4);
  EXPECT_TRUE(line->received.isEmpty());

  line->failConfigure.reset();
  // Five seconds leave room for more than one 2 s interval.
  ASSERT_TRUE(test::waitUntil([&] { return !link.isLineDown(); }, 5s));
  EXPECT_EQ(line->count(QStringLiteral("bind")), 3) << "the paced attempt";
  EXPECT_EQ(line->configurations.size(), 1u);
  // The line comes back with all lamps off and then what is still on: 1007 and 1008. Lamp 1009 was
  // switched on and off again during the outage, so it does not appear.
  EXPECT_EQ(line->received, "F999C0;\nF1007C1;\nF1008C1;\n");
  link.writeCommandsUpInPort(1, 1010);
  EXPECT_EQ(line->received, "F999C0;\nF1007C1;\nF1008C1;\nF1010C1;\n");
}

// Nothing the application does while it is inactive opens the line; being
// resumed is an attempt at once, whatever the pace.
TEST_F(ComPortCommandsFakeTest, FakeNoAttemptsWhileInactiveAndOneAtOnceWhenResumed) {
  // With no device, the bind made by initPort fails and the line is down before the application
  // goes inactive.
  line->exists = false;
  link.initPort();
  changeApplicationState(Qt::ApplicationInactive);
  link.writeCommandsUpInPort(1, 1007);
  // Longer than one reopen interval, so a timed attempt would show up as a second bind.
  test::spin(ComPortCommands::kReopenInterval + 300ms);
  EXPECT_EQ(line->count(QStringLiteral("bind")), 1);

  line->exists = true;
  changeApplicationState(Qt::ApplicationActive);
  // Checked without waiting: the attempt is made while the state change is being handled.
  EXPECT_FALSE(link.isLineDown());
  EXPECT_EQ(line->count(QStringLiteral("bind")), 2);
  // The command given while inactive was not sent then, but it was remembered and is part of
  // restoring the model.
  EXPECT_EQ(line->received, "F999C0;\nF1007C1;\n");
}

TEST_F(ComPortCommandsFakeTest, FakeInactiveAfterHiddenLeavesThePortOpen) {
  link.initPort();
  changeApplicationState(Qt::ApplicationActive);
  changeApplicationState(Qt::ApplicationHidden);
  // The state before counts: going inactive closes the port from active or from no known state,
  // but not from hidden.
  changeApplicationState(Qt::ApplicationInactive);

  EXPECT_EQ(line->count("close"), 0);
  link.writeCommandsUpInPort(1, 1007);
  EXPECT_EQ(line->received, "F1007C1;\n");
}

// A line that takes three bytes per write.
class ComPortCommandsFakeSlowLineTest : public ComPortCommandsFakeTest {
 protected:
  void SetUp() override {
    // Set before the first command, so that its 9 bytes are already cut to 3, "F10".
    line->acceptAtMost = 3;
    link.initPort();
  }
};

TEST_F(ComPortCommandsFakeSlowLineTest, FakeShortWriteSendsTheRestInOrderWithoutOvertaking) {
  link.writeCommandsUpInPort(1, 1007);
  EXPECT_EQ(line->received, "F10") << "the call returns without waiting for the line";
  EXPECT_EQ(serialLog().last(), "Write Bytes: 3");

  link.writeCommandsDisableEnableAllInPort(0);
  // Written at once, these bytes would land inside the first command, as F10F999C0;, so none are
  // accepted until the rest, 07C1; and its line feed, is out.
  EXPECT_EQ(serialLog().last(), "Write Bytes: 0") << "it waits behind the rest of the first command";
  link.writeCommandsUpInPort(1, 27);

  const QByteArray expected = "F1007C1;\nF999C0;\nF27C1;\n";
  // The three commands make 9 + 8 + 7 = 24 bytes, at least eight writes of three, and the queued
  // part goes out while the event loop runs.
  ASSERT_TRUE(test::waitUntil([&] { return line->received.size() >= expected.size(); }));
  EXPECT_EQ(line->received, expected);
  for (const auto& write : line->writes) EXPECT_LE(write.result, 3);

  // With nothing left over, the next command is written at once again.
  link.writeCommandsUpInPort(1, 28);
  EXPECT_EQ(serialLog().last(), "Write Bytes: 3");
  EXPECT_TRUE(line->received.endsWith("F28"));
}

TEST_F(ComPortCommandsFakeSlowLineTest, FakeRestWaitsWhileThePortIsClosedAndGoesOutWhenResumed) {
  link.writeCommandsUpInPort(1, 1007);
  changeApplicationState(Qt::ApplicationInactive);
  // Gives the queued rest time to go out, which it must not do while the port is closed.
  test::spin(60ms);
  EXPECT_EQ(line->received, "F10");

  changeApplicationState(Qt::ApplicationActive);
  // The command continues at its fourth byte and is not started over, so the controller receives
  // it once and whole.
  ASSERT_TRUE(test::waitUntil([&] { return line->received == "F1007C1;\n"; }));
}

// The rest of a cut command is dropped with the outage; when the line is
// back, a line feed ends what the controller holds of it, so that it drops
// that as malformed and takes the all-off after it.
TEST_F(ComPortCommandsFakeSlowLineTest, FakeFailureWhileWritingTheRestTakesTheLineDownAndDropsTheRest) {
  link.writeCommandsUpInPort(1, 1007);
  // The event loop has not run since the command, so the failure hits the queued rest and not the
  // call that has already returned.
  line->failWrites = SerialPortError(QStringLiteral("Input/output error"), 5);

  ASSERT_TRUE(test::waitUntil([&] { return line->count("close") == 1; }));
  // The first three lines belong to the command itself. No caller is left to catch the exception,
  // so it ends up in the log.
  EXPECT_EQ(serialLog().mid(3), (QStringList{"SerialPortError: Input/output error, errno = 5", downLine,
                                             "[--- Exception: SerialPortError: Input/output error, errno = 5 ---]"}));
  line->failWrites.reset();
  link.writeCommandsDisableEnableAllInPort(0);
  // F10 got through before the outage. After the line feed, F999C0 and F1007C1 set the model
  // again, and the last F999C0 is the new command.
  const QByteArray expected = "F10\nF999C0;\nF1007C1;\nF999C0;\n";
  ASSERT_TRUE(test::waitUntil([&] { return line->received.size() >= expected.size(); }));
  EXPECT_EQ(line->received, expected);
}

}  // namespace
}  // namespace tovak
