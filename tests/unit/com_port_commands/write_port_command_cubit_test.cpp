// The lighting holder: the 500 ms lamp delay, call order, and failures that
// never reach the screen. Time is the holder's own clock, moved by the tests.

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

// Joins a real link to the fake line and gives the holder a hand-moved clock. The link is opened
// before the holder gets it, so tests start with the port already open. Members are destroyed in
// reverse order, which lets `clock` and `line` outlive `cubit`; keep `clock` declared before it,
// since the holder is given its address.
class WritePortCommandCubitFakeTest : public ::testing::Test {
 protected:
  WritePortCommandCubitFakeTest() {
    auto link = std::make_shared<ComPortCommands>(QStringLiteral("/dev/ttyUSB0"), test::fakeBinder(line));
    link->initPort();
    cubit = std::make_shared<WritePortCommandCubit>(link, &clock);
  }

  QStringList appLog() const { return log.messages(QStringLiteral("tovak.app")); }

  ManualClock clock;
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

// `selected` becomes the digit after C: true with 1007 gives "F1007C1;\n", false with 2016 gives
// "F2016C0;\n".
class WritePortCommandCubitLampTest : public WritePortCommandCubitFakeTest,
                                      public ::testing::WithParamInterface<LampCase> {};

TEST_P(WritePortCommandCubitLampTest, FakeLampCommandIsWrittenNoEarlierThan500msAfterItsCall) {
  cubit->writeCommandUpInPort(GetParam().selected, GetParam().lamp);
  EXPECT_TRUE(line->writes.empty()) << "nothing goes out at once";
  // Stopping at 499 ms and then adding 1 ms pins the delay to exactly 500 ms from the call; a
  // shorter or longer one fails on one side.
  clock.advance(499ms);
  EXPECT_TRUE(line->writes.empty()) << "nothing goes out before half a second";

  clock.advance(1ms);
  EXPECT_EQ(line->received, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Lamps, WritePortCommandCubitLampTest,
                         ::testing::Values(LampCase{"floor_on", true, 1007, "F1007C1;\n"},
                                           LampCase{"not_selected_is_off", false, 2016, "F2016C0;\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The floor plan's burst, asked at one instant: requests with equal
// deadlines go out in the order of the calls.
TEST_F(WritePortCommandCubitFakeTest, FakeBurstWritesAllOffAtOnceThenTheLampsAskedAfterItInCallOrder) {
  const std::vector<int> apartments{27, 14, 301, 15, 28, 192, 1, 16, 2, 304};
  for (size_t index = 0; index < apartments.size(); ++index) {
    // The all-off falls between the third and fourth lamps, so 27, 14 and 301 are already waiting
    // when it is sent, while 15 and the six after it are asked for later.
    if (index == 3) cubit->writeCommandDisableEnableAllInPort();
    cubit->writeCommandUpInPort(true, apartments[index]);
  }
  EXPECT_EQ(line->received, "F999C0;\n") << "the all-off is not delayed";
  clock.advance(499ms);
  EXPECT_EQ(line->received, "F999C0;\n") << "none before its half second";

  clock.advance(1ms);
  // The three asked before the all-off were still waiting when it went out: dropped.
  QByteArray expected = "F999C0;\n";
  // Starts at 3 to skip the dropped lamps. The expected order is that of the calls, 15, 28, 192,
  // 1, 16, 2, 304, not sorted by number.
  for (size_t index = 3; index < apartments.size(); ++index)
    expected += "F" + QByteArray::number(apartments[index]) + "C1;\n";
  EXPECT_EQ(line->received, expected);
}

TEST_F(WritePortCommandCubitFakeTest, FakeLampAlreadyWrittenStaysAndOnlyTheWaitingOnesAreDropped) {
  cubit->writeCommandUpInPort(true, 1007);
  clock.advance(500ms);
  ASSERT_EQ(line->received, "F1007C1;\n");
  cubit->writeCommandUpInPort(false, 1007);
  // showOnly accounts for the first of the two "F999C0;\n" expected below, the explicit all-off
  // for the second. Lamps 66 and 67 were still waiting at that second one, so they never reach the
  // line, and neither does the "F1007C0;\n" asked for before them.
  cubit->showOnly({66, 67});
  cubit->writeCommandDisableEnableAllInPort();
  cubit->writeCommandUpInPort(true, 2003);

  // Twice the delay, so a dropped request that was merely late would also show up in the bytes.
  clock.advance(1000ms);
  EXPECT_EQ(line->received, "F1007C1;\nF999C0;\nF999C0;\nF2003C1;\n");
}

// The requests still waiting belong to the holder: when it goes, they go
// with it, and nothing of theirs keeps the link alive.
TEST_F(WritePortCommandCubitFakeTest, FakeWaitingRequestsGoWithTheirHolderAndHoldNothingBack) {
  cubit->writeCommandUpInPort(true, 1016);
  cubit->writeCommandUpInPort(true, 1015);
  // A weak pointer sees whether the fixture held the last strong reference. If a waiting request
  // owned the holder, it would not have expired after the reset.
  std::weak_ptr<WritePortCommandCubit> holder = cubit;
  cubit.reset();
  EXPECT_TRUE(holder.expired());
  // Moves past both deadlines with the holder gone: the clock must neither write for it nor touch
  // it.
  clock.advance(1000ms);
  EXPECT_TRUE(line->received.isEmpty());
}

// One way for the link to fail, with the exact log line expected. The injected failure stays in
// force until a test resets it.
struct LinkFailureCase {
  const char* name;
  std::function<void(test::FakeLine&)> inject;
  QString logged;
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
  // The delayed write happens inside advance(), so that is where an uncaught failure would
  // surface. The check on "tovak.unhandled" below makes sure it was not left to a catch-all
  // either.
  EXPECT_NO_THROW(clock.advance(500ms));
  EXPECT_EQ(appLog(), QStringList{GetParam().logged});
  EXPECT_TRUE(log.messages(QStringLiteral("tovak.unhandled")).isEmpty());
}

// A failed write takes the line down; the next request opens it again first.
TEST_P(WritePortCommandCubitFailureTest, FakeNextRequestAfterAFailureProceeds) {
  GetParam().inject(*line);
  cubit->writeCommandDisableEnableAllInPort();
  // Both failures are reset whichever one was injected, so one body serves every row. Clearing the
  // log then makes the checks below speak of the second request alone.
  line->failWrites.reset();
  line->failListing.reset();
  log.clear();

  cubit->writeCommandUpInPort(true, 1007);
  clock.advance(500ms);
  // Compares the end only, because reopening a line may first send the lamps' earlier state again.
  // The lamp command itself is 9 bytes, newline included, which is the count logged.
  EXPECT_TRUE(line->received.endsWith("F1007C1;\n")) << line->received.toStdString();
  EXPECT_EQ(log.messages(QStringLiteral("tovak.serial")).last(), QStringLiteral("Write Bytes: 9"));
  EXPECT_TRUE(appLog().isEmpty());
}

// The two log lines differ in form as well as in cause: a failed write carries the "Exception: "
// prefix, a failed port listing does not.
INSTANTIATE_TEST_SUITE_P(
    Failures, WritePortCommandCubitFailureTest,
    ::testing::Values(
        LinkFailureCase{"write_fails",
                        [](test::FakeLine& line) { line.failWrites = SerialPortError("Input/output error", 5); },
                        "[--- Exception: SerialPortError: Input/output error, errno = 5 ---]"},
        LinkFailureCase{"listing_fails",
                        [](test::FakeLine& line) { line.failListing = SerialPortError("Permission denied", 13); },
                        "[--- SerialPortError: Permission denied, errno = 13 ---]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WritePortCommandCubitTest, OnALinkWithNoPortConfiguredEveryRequestEndsInPortClosed) {
  test::LogCapture log;
  ManualClock clock;
  auto cubit = std::make_shared<WritePortCommandCubit>(ComPortCommands::instance(QString()), &clock);

  cubit->writeCommandDisableEnableAllInPort();
  cubit->writeCommandUpInPort(true, 1007);
  clock.advance(500ms);

  // Three lines for each of the two commands: the port listing, the command, and the closed
  // notice. The slices below skip the listings at 0 and 3, whose text depends on the machine's
  // ports.
  ASSERT_EQ(log.messages(QStringLiteral("tovak.serial")).size(), 6);
  const QStringList lines = log.messages(QStringLiteral("tovak.serial"));
  EXPECT_EQ(lines.mid(1, 2), (QStringList{"Command F999C0;\n", QStringLiteral("Порт закрыт")}));
  EXPECT_EQ(lines.mid(4, 2), (QStringList{"Command F1007C1;\n", QStringLiteral("Порт закрыт")}));
  EXPECT_TRUE(log.messages(QStringLiteral("tovak.app")).isEmpty()) << "no [--- line";
  // A closed port is not treated as an error here, so the state is still the initial one.
  EXPECT_EQ(cubit->state(), WritePortCommandState(WritePortCommandInitial{}));
}

}  // namespace
}  // namespace tovak
