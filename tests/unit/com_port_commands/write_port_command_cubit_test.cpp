// The lighting holder: the 500 ms lamp delay, call order, and failures that
// never reach the screen.

#include "services/com_port_commands/write_port_command_cubit.h"

#include "env/env.h"
#include "fake_serial_backend.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace tovak {
namespace {

using Clock = std::chrono::steady_clock;

class WritePortCommandCubitFakeTest : public ::testing::Test {
 protected:
  WritePortCommandCubitFakeTest() {
    auto link = std::make_shared<ComPortCommands>(std::make_unique<test::FakeSerialBackend>(line));
    link->initPort();
    cubit = std::make_shared<WritePortCommandCubit>(link);
  }

  QStringList appLog() const { return log.messages(QStringLiteral("tovak.app")); }

  std::shared_ptr<test::FakeLine> line = std::make_shared<test::FakeLine>();
  std::shared_ptr<WritePortCommandCubit> cubit;
  test::LogCapture log;
};

struct LampCase {
  const char* name;
  bool selected;
  int lamp;
  QByteArray bytes;
};

class WritePortCommandCubitLampTest : public WritePortCommandCubitFakeTest,
                                      public ::testing::WithParamInterface<LampCase> {};

TEST_P(WritePortCommandCubitLampTest, FakeLampCommandIsWrittenNoEarlierThan500msAfterItsCall) {
  const auto called = Clock::now();
  cubit->writeCommandUpInPort(GetParam().selected, GetParam().lamp);
  EXPECT_TRUE(line->writes.empty()) << "nothing goes out at once";

  ASSERT_TRUE(test::waitUntil([&] { return !line->writes.empty(); }));
  EXPECT_GE(line->writes[0].at - called, 500ms);
  EXPECT_EQ(line->received, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Lamps, WritePortCommandCubitLampTest,
                         ::testing::Values(LampCase{"floor_on", true, 1007, "F1007C1;\n"},
                                           LampCase{"not_selected_is_off", false, 2016, "F2016C0;\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WritePortCommandCubitFakeTest, FakeBurstWritesAllOffAtOnceThenTheLampsAskedAfterItInCallOrder) {
  const std::vector<int> apartments{27, 14, 301, 15, 28, 192, 1, 16, 2, 304};
  std::vector<Clock::time_point> calledAt;
  for (size_t index = 0; index < apartments.size(); ++index) {
    if (index == 3) cubit->writeCommandDisableEnableAllInPort();
    calledAt.push_back(Clock::now());
    cubit->writeCommandUpInPort(true, apartments[index]);
  }
  EXPECT_EQ(line->received, "F999C0;\n") << "the all-off is not delayed";

  ASSERT_TRUE(test::waitUntil([&] { return line->writes.size() >= apartments.size() - 3 + 1; }));
  test::spin(100ms);
  // The three asked before the all-off were still waiting when it went out: dropped.
  QByteArray expected = "F999C0;\n";
  for (size_t index = 3; index < apartments.size(); ++index)
    expected += "F" + QByteArray::number(apartments[index]) + "C1;\n";
  EXPECT_EQ(line->received, expected);
  for (size_t index = 3; index < apartments.size(); ++index)
    EXPECT_GE(line->writes[index - 2].at - calledAt[index], 500ms) << "apartment " << apartments[index];
}

TEST_F(WritePortCommandCubitFakeTest, FakeLampAlreadyWrittenStaysAndOnlyTheWaitingOnesAreDropped) {
  cubit->writeCommandUpInPort(true, 1007);
  ASSERT_TRUE(test::waitUntil([&] { return line->received == "F1007C1;\n"; }));
  cubit->writeCommandUpInPort(false, 1007);
  cubit->showOnly({66, 67});
  cubit->writeCommandDisableEnableAllInPort();
  cubit->writeCommandUpInPort(true, 2003);

  ASSERT_TRUE(test::waitUntil([&] { return line->received.endsWith("F2003C1;\n"); }));
  test::spin(100ms);
  EXPECT_EQ(line->received, "F1007C1;\nF999C0;\nF999C0;\nF2003C1;\n");
}

TEST_F(WritePortCommandCubitFakeTest, FakePendingRequestStillRunsAfterTheHolderIsGone) {
  cubit->writeCommandUpInPort(true, 1016);
  cubit.reset();
  ASSERT_TRUE(test::waitUntil([&] { return line->received == "F1016C1;\n"; }));
}

struct LinkFailureCase {
  const char* name;
  std::function<void(test::FakeLine&)> inject;
  QString logged;
  bool portClosedAfterwards;
};

class WritePortCommandCubitFailureTest : public WritePortCommandCubitFakeTest,
                                         public ::testing::WithParamInterface<LinkFailureCase> {};

TEST_P(WritePortCommandCubitFailureTest, FakeAllOffFailureIsLoggedAndNeverReachesTheCaller) {
  GetParam().inject(*line);
  EXPECT_NO_THROW(cubit->writeCommandDisableEnableAllInPort());
  EXPECT_EQ(appLog(), QStringList{GetParam().logged});
}

TEST_P(WritePortCommandCubitFailureTest, FakeLampFailureIsLoggedAndNeverReachesTheCaller) {
  GetParam().inject(*line);
  EXPECT_NO_THROW(cubit->writeCommandUpInPort(true, 1007));
  ASSERT_TRUE(test::waitUntil([&] { return !appLog().isEmpty(); }));
  test::spin(20ms);
  EXPECT_EQ(appLog(), QStringList{GetParam().logged});
  EXPECT_TRUE(log.messages(QStringLiteral("tovak.unhandled")).isEmpty());
}

TEST_P(WritePortCommandCubitFailureTest, FakeNextRequestAfterAFailureProceeds) {
  GetParam().inject(*line);
  cubit->writeCommandDisableEnableAllInPort();
  line->failWrites.reset();
  line->failListing.reset();
  log.clear();

  cubit->writeCommandUpInPort(true, 1007);
  ASSERT_TRUE(test::waitUntil([&] { return log.messages(QStringLiteral("tovak.serial")).size() == 3; }));
  EXPECT_EQ(log.messages(QStringLiteral("tovak.serial")).last(),
            GetParam().portClosedAfterwards ? QStringLiteral("Порт закрыт") : QStringLiteral("Write Bytes: 9"));
  EXPECT_TRUE(appLog().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, WritePortCommandCubitFailureTest,
    ::testing::Values(
        LinkFailureCase{"write_fails",
                        [](test::FakeLine& line) { line.failWrites = SerialPortError("Input/output error", 5); },
                        "[--- Exception: SerialPortError: Input/output error, errno = 5 ---]", true},
        LinkFailureCase{"listing_fails",
                        [](test::FakeLine& line) { line.failListing = SerialPortError("Permission denied", 13); },
                        "[--- SerialPortError: Permission denied, errno = 13 ---]", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WritePortCommandCubitTest, OnALinkWithNoPortConfiguredEveryRequestEndsInPortClosed) {
  test::LogCapture log;
  auto cubit = std::make_shared<WritePortCommandCubit>(ComPortCommands::instance(QString()));

  cubit->writeCommandDisableEnableAllInPort();
  cubit->writeCommandUpInPort(true, 1007);

  ASSERT_TRUE(test::waitUntil([&] { return log.messages(QStringLiteral("tovak.serial")).size() == 6; }));
  const QStringList lines = log.messages(QStringLiteral("tovak.serial"));
  EXPECT_EQ(lines.mid(1, 2), (QStringList{"Command F999C0;\n", QStringLiteral("Порт закрыт")}));
  EXPECT_EQ(lines.mid(4, 2), (QStringList{"Command F1007C1;\n", QStringLiteral("Порт закрыт")}));
  EXPECT_TRUE(log.messages(QStringLiteral("tovak.app")).isEmpty()) << "no [--- line";
  EXPECT_EQ(cubit->state(), WritePortCommandState(WritePortCommandInitial{}));
}

}  // namespace
}  // namespace tovak
