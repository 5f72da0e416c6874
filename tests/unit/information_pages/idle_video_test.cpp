// How long the kiosk waits before its attract loop, from `.env`.

#include "services/idle_video.h"

#include "env/env.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// The line added to the environment text, the wait it must give and whether it must be logged. No
// value for the wait means that the attract loop is off.
struct IdleCase {
  const char* name;
  const char* env;
  std::optional<std::chrono::seconds> idle;
  bool logged;
};

class IdleFromEnvTest : public ::testing::TestWithParam<IdleCase> {
 protected:
  // The environment is one object for the whole process, so a key loaded here would otherwise
  // reach the tests that run afterwards.
  void TearDown() override { Env::instance().reset(); }
};

TEST_P(IdleFromEnvTest, ReadsTheKey) {
  Env::instance().loadFromText(QStringLiteral("BASE_URL=http://x\n") + GetParam().env, "test");
  test::LogCapture log;
  EXPECT_EQ(IdleVideoTimer::idleFromEnv(), GetParam().idle);
  EXPECT_EQ(!log.messages().isEmpty(), GetParam().logged) << log.messages().join(" | ").toStdString();
  if (GetParam().logged) EXPECT_TRUE(log.messages().first().startsWith("[--- IDLE_VIDEO_SECONDS"));
}

// Zero is a valid setting and switches the loop off without a log line. "5min" is not read as 5:
// it falls back to 300 seconds and is logged, as a negative number is.
INSTANTIATE_TEST_SUITE_P(
    Values, IdleFromEnvTest,
    ::testing::Values(IdleCase{"Absent", "", 300s, false}, IdleCase{"Empty", "IDLE_VIDEO_SECONDS=\n", 300s, false},
                      IdleCase{"Seconds", "IDLE_VIDEO_SECONDS=45\n", 45s, false},
                      IdleCase{"ZeroSwitchesItOff", "IDLE_VIDEO_SECONDS=0\n", std::nullopt, false},
                      IdleCase{"NotANumber", "IDLE_VIDEO_SECONDS=5min\n", 300s, true},
                      IdleCase{"Negative", "IDLE_VIDEO_SECONDS=-5\n", 300s, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovak
