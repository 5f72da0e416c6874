// The light show of the attract loop on a lighting line over TCP: one cycle's
// commands in order and not before their time, the next cycle after it,
// never more bytes in a second than a 9600-baud line carries, and two log
// lines for the whole show instead of three per command.

#include "services/idle_light_show.h"

#include "services/com_port_commands/write_port_command_cubit.h"

#include "support/device_server.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tovak {
namespace {

using namespace std::chrono_literals;

struct Arrived {
  std::string command;
  std::int64_t atMs;
};

std::vector<Arrived> commandsOf(const test::DeviceServer& line) {
  std::vector<Arrived> commands;
  for (const test::DeviceServer::Chunk& chunk : line.chunks())
    for (const QByteArray& command : chunk.bytes.split('\n'))
      if (!command.isEmpty()) commands.push_back({command.toStdString(), chunk.atMs});
  return commands;
}

struct Expected {
  std::string command;
  std::int64_t notBeforeMs;  // from the show's start, on the line
};

// One cycle as the installer sees it on the line, phase by phase: floors 2
// to 16 lit 400 ms apart, the second section's lamp 200 ms after the
// first's, held, dark again from the top, then all off; the holder puts its
// 500 ms before every single lamp. Then the next cycle's start.
std::vector<Expected> oneCycleAndTheNextStart() {
  struct Phase {
    int fromFloor, toFloor, state;
    std::int64_t firstAskedMs;
  };
  std::vector<Expected> expected;
  for (const Phase& phase : {Phase{2, 16, 1, 0}, Phase{16, 2, 0, 7800}}) {
    const int direction = phase.toFloor > phase.fromFloor ? 1 : -1;
    for (int floor = phase.fromFloor, step = 0; floor != phase.toFloor + direction; floor += direction, ++step) {
      const std::string state = "C" + std::to_string(phase.state) + ";";
      expected.push_back({"F" + std::to_string(1000 + floor) + state, phase.firstAskedMs + 400 * step + 500});
      expected.push_back({"F" + std::to_string(2000 + floor) + state, phase.firstAskedMs + 400 * step + 200 + 500});
    }
  }
  expected.push_back({"F999C0;", 14300});
  expected.push_back({"F1002C1;", 16300 + 500});
  return expected;
}

TEST(IdleLightShowTest, OneCycleThenTheNextAtTheirTimesAndNeverMoreThanTheLineCarries) {
  test::DeviceServer line;
  test::LogCapture log;
  ServiceScope scope;
  scope.provideValue(std::make_shared<WritePortCommandCubit>(ComPortCommands::instance(line.name())));
  IdleLightShow show(scope.lazy<WritePortCommandCubit>());
  const std::vector<Expected> expected = oneCycleAndTheNextStart();

  const std::int64_t startedAt = line.nowMs();
  show.start();
  ASSERT_TRUE(test::waitUntil([&] { return commandsOf(line).size() >= expected.size(); }, 25s))
      << commandsOf(line).size() << " commands";
  const QStringList during = log.messages(QStringLiteral("tovak.serial"));
  show.stop();

  EXPECT_EQ(during, QStringList{QStringLiteral("idle light show starts")}) << "the show's commands leave no lines";
  const QStringList after = log.messages(QStringLiteral("tovak.serial")).mid(during.size());
  ASSERT_FALSE(after.isEmpty());
  const QRegularExpressionMatch stopped =
      QRegularExpression(QStringLiteral("^idle light show stops after (\\d+) lamp commands$")).match(after.first());
  ASSERT_TRUE(stopped.hasMatch()) << after.first().toStdString();
  EXPECT_GE(stopped.captured(1).toULongLong(), expected.size());
  // The touch that ended it switched every lamp off, logged as every such command.
  EXPECT_EQ(after.mid(1).filter(QStringLiteral("Command ")), QStringList{QStringLiteral("Command F999C0;\n")});

  const std::vector<Arrived> arrived = commandsOf(line);
  for (std::size_t index = 0; index < expected.size(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(arrived[index].command, expected[index].command);
    EXPECT_GE(arrived[index].atMs - startedAt, expected[index].notBeforeMs) << arrived[index].command;
  }
  // 9600 baud, ten bits a byte: 960 bytes a second.
  for (const test::DeviceServer::Chunk& from : line.chunks()) {
    qsizetype bytes = 0;
    for (const test::DeviceServer::Chunk& chunk : line.chunks())
      if (chunk.atMs >= from.atMs && chunk.atMs < from.atMs + 1000) bytes += chunk.bytes.size();
    EXPECT_LE(bytes, 960) << "in the second from " << from.atMs - startedAt << " ms";
  }
}

}  // namespace
}  // namespace tovak
