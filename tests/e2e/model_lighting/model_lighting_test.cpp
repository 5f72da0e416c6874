// The kiosk's lighting and tovakctl against the virtual scale model, each in
// its own process, over socket://.

#include "model_process.h"

#include "env/env.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "support/event_loop.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace std::chrono_literals;

namespace tovak {
namespace {

// Every lamp of the model: floors 2 to 16 of both sections and the apartments
// as the floor plans number them.
std::set<QString> everyLampOn() {
  // Holds what the model prints for a lit lamp, word for word, so the walk test can compare it
  // with the model's own lines.
  std::set<QString> lines;
  auto on = [&](int lamp) { lines.insert(QStringLiteral("lamp %1 on").arg(lamp)); };
  for (int floor = 2; floor <= 16; ++floor) {
    on(1000 + floor);
    on(2000 + floor);
  }
  for (int apartment = 1; apartment <= 303; ++apartment) on(apartment);
  // Number 305 is left out. With it skipped the set has 30 floor lamps (15 floors in 2 sections)
  // and 307 apartment lamps, 337 lines together.
  for (int apartment : {304, 306, 307, 308}) on(apartment);
  return lines;
}

// Runs tovakctl as a child process with a configuration file of its own. The temporary folder
// lives as long as the object, so one object can run several commands in a row against the same
// port.
class Tovakctl {
 public:
  explicit Tovakctl(const QString& namePort) {
    EXPECT_TRUE(folder_.isValid());
    QFile env(folder_.filePath(QStringLiteral(".env")));
    EXPECT_TRUE(env.open(QIODevice::WriteOnly));
    env.write("BASE_URL=http://127.0.0.1:1\nNAME_PORT=" + namePort.toUtf8() + "\n");
  }

  // Runs `tovakctl ARGUMENTS --env FILE` (or with --env first), keeping the event loop going; its exit status.
  enum class EnvAt { End, Front };
  int run(QStringList arguments, EnvAt at = EnvAt::End) {
    const QStringList env{QStringLiteral("--env"), folder_.filePath(QStringLiteral(".env"))};
    // End gives "lamp 1007 on --env FILE", Front gives "--env FILE lamp 1007 on"; the program has
    // to take both.
    arguments = at == EnvAt::End ? arguments + env : env + arguments;
    QProcess process;
    process.start(test::distProgram(QStringLiteral("tovakctl")), arguments);
    EXPECT_TRUE(test::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60s));
    // Replaced on each run, so errors() speaks of the latest run and is to be read before the next
    // one.
    errors_ = QString::fromUtf8(process.readAllStandardError());
    // A crash becomes -1, which no test here expects, so it can't pass for a status the program
    // chose.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }
  const QString& errors() const { return errors_; }

 private:
  QTemporaryDir folder_;
  QString errors_;
};

// Drives the kiosk's own cubit in this process while the model listens in another. The manual
// clock stands still between the advance() calls, so the test decides when the lamp delay has
// passed, while the bytes on the socket need the real event loop that waitUntil keeps running.
TEST(ModelLightingTest, KioskFloorAllOffAndApartmentBurstLightExactlyThoseLamps) {
  test::ModelProcess model;
  ManualClock clock;
  auto lighting = std::make_shared<WritePortCommandCubit>(ComPortCommands::instance(model.portName()), &clock);

  lighting->writeCommandUpInPort(true, 1007);
  clock.advance(WritePortCommandCubit::kLampDelay);
  // The first lamp must have arrived before the burst starts, or the "all off" below could
  // overtake it.
  ASSERT_TRUE(test::waitUntil([&] { return model.stateLines().size() == 1; }));

  // What the floor plan does when its apartments arrive.
  lighting->writeCommandDisableEnableAllInPort();
  for (int apartment : {27, 28, 29, 31}) lighting->writeCommandUpInPort(true, apartment);
  // One delay releases the whole burst: four lamps and the "all off" join the first line, which
  // makes the six lines awaited next.
  clock.advance(WritePortCommandCubit::kLampDelay);
  ASSERT_TRUE(test::waitUntil([&] { return model.stateLines().size() == 6; }));
  // The wait above ends as soon as six lines are there. A little more time lets a surplus line
  // arrive, so the comparison below can catch it.
  test::spin(100ms);

  EXPECT_EQ(model.stateLines(), (QStringList{"lamp 1007 on", "all off", "lamp 27 on", "lamp 28 on", "lamp 29 on",
                                             "lamp 31 on"}));
  EXPECT_FALSE(model.notices().contains(QStringLiteral("malformed"))) << model.notices().toStdString();
}

// The walk lights a lamp and then switches all off, so each lamp leaves two lines: 337 lamps make
// 674. A delay of 0 keeps the walk short.
TEST(ModelLightingTest, TovakctlWalkLightsEveryLampOfTheModelOnce) {
  test::ModelProcess model;
  Tovakctl tovakctl(model.portName());

  ASSERT_EQ(tovakctl.run({QStringLiteral("walk"), QStringLiteral("--delay"), QStringLiteral("0")}), 0)
      << tovakctl.errors().toStdString();
  const std::set<QString> expected = everyLampOn();
  ASSERT_TRUE(test::waitUntil([&] { return model.stateLines().size() == static_cast<qsizetype>(2 * expected.size()); }));
  test::spin(100ms);

  const QStringList lines = model.stateLines();
  // A multiset keeps duplicates: a lamp lit twice would show up here, where a plain set would hide
  // it.
  std::multiset<QString> lit;
  for (const QString& line : lines)
    if (line != u"all off") lit.insert(line);
  EXPECT_EQ(lit, std::multiset<QString>(expected.begin(), expected.end()));
  EXPECT_EQ(lines.count(QStringLiteral("all off")), static_cast<qsizetype>(expected.size())) << "one lamp lit at a time";
  EXPECT_EQ(lines.last(), "all off");
  EXPECT_FALSE(model.notices().contains(QStringLiteral("malformed"))) << model.notices().toStdString();
}

// Four separate runs, so each command reaches the model from a new process. The model's output
// adds up across them, hence one list of four lines in the order of the runs.
TEST(ModelLightingTest, TovakctlSwitchesOneLampAndAllLamps) {
  test::ModelProcess model;
  Tovakctl tovakctl(model.portName());

  EXPECT_EQ(tovakctl.run({QStringLiteral("lamp"), QStringLiteral("1007"), QStringLiteral("on")}), 0);
  EXPECT_EQ(tovakctl.run({QStringLiteral("lamp"), QStringLiteral("304"), QStringLiteral("on")}, Tovakctl::EnvAt::Front),
            0)
      << tovakctl.errors().toStdString();
  EXPECT_EQ(tovakctl.run({QStringLiteral("lamp"), QStringLiteral("1007"), QStringLiteral("off")}), 0);
  EXPECT_EQ(tovakctl.run({QStringLiteral("all-off")}), 0);

  ASSERT_TRUE(test::waitUntil([&] { return model.stateLines().size() == 4; }));
  EXPECT_EQ(model.stateLines(), (QStringList{"lamp 1007 on", "lamp 304 on", "lamp 1007 off", "all off"}));
}

TEST(ModelLightingTest, TovakctlFailsWhenNobodyListens) {
  quint16 freePort = 0;
  {
    // Listening without a port number makes the system choose a free one. The probe closes at the
    // end of this block, which leaves a port number with no listener behind it.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    freePort = probe.serverPort();
  }
  Tovakctl tovakctl(QStringLiteral("socket://127.0.0.1:%1").arg(freePort));

  EXPECT_EQ(tovakctl.run({QStringLiteral("all-off")}), 1);
  EXPECT_TRUE(tovakctl.errors().contains(QStringLiteral("is closed"))) << tovakctl.errors().toStdString();
  EXPECT_EQ(tovakctl.run({QStringLiteral("walk")}), 1);
}

// Plays the client by hand over raw sockets, to send what the kiosk would not: a line that is no
// command, and a command cut in two.
TEST(ModelLightingTest, ModelSkipsMalformedLinesAndTakesANewConnection) {
  test::ModelProcess model;
  {
    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, model.port());
    ASSERT_TRUE(test::waitUntil([&] { return first.state() == QAbstractSocket::ConnectedState; }));
    // One whole command, one malformed line and the beginning of a third. Only lamp 1007 can
    // change so far, because "F20" has no end yet.
    first.write("F1007C1;\nhello\nF20");
    ASSERT_TRUE(test::waitUntil([&] { return model.stateLines().size() == 1; }));
    // Completes the piece sent before: "F20" and "03C1;" make F2003C1, which lights lamp 2003. The
    // wait in between keeps the two writes from travelling as one.
    first.write("03C1;\n");
    ASSERT_TRUE(test::waitUntil([&] { return model.stateLines().size() == 2; }));
    first.disconnectFromHost();
  }
  QTcpSocket second;
  second.connectToHost(QHostAddress::LocalHost, model.port());
  ASSERT_TRUE(test::waitUntil([&] { return second.state() == QAbstractSocket::ConnectedState; }));
  // The new connection is served after the old one has gone, and lamp number 999 with state 0 is
  // printed as "all off".
  second.write("F999C0;\n");
  ASSERT_TRUE(test::waitUntil([&] { return model.stateLines().size() == 3; }));

  EXPECT_EQ(model.stateLines(), (QStringList{"lamp 1007 on", "lamp 2003 on", "all off"}));
  EXPECT_TRUE(model.notices().contains(QStringLiteral("malformed command \"hello\""))) << model.notices().toStdString();
}

}  // namespace
}  // namespace tovak
