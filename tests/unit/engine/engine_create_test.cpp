// Creating the engine: it needs a quit callback from its host and, on Linux,
// a display to draw on; without either it refuses with one line instead of
// letting Qt end the process.

#include "tovak_engine.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

void ignoreQuit(void*, int) {}

// Sets the display variables for one test and puts the old values back.
class DisplayEnvironment {
 public:
  explicit DisplayEnvironment(const std::map<const char*, std::optional<QByteArray>>& values) {
    for (const auto& [name, value] : values) {
      saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
      if (value)
        qputenv(name, *value);
      else
        qunsetenv(name);
    }
  }
  ~DisplayEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        qputenv(name, *value);
      else
        qunsetenv(name);
    }
  }

 private:
  std::map<const char*, std::optional<QByteArray>> saved_;
};

struct CreateCase {
  const char* name;
  std::optional<QByteArray> qpaPlatform;
  std::optional<QByteArray> display;
  bool quitCallback;
  // The line on standard error when the engine refuses; none when it starts.
  std::optional<std::string> refusal;
};

class EngineCreateTest : public ::testing::TestWithParam<CreateCase> {};

TEST_P(EngineCreateTest, StartsOnlyWithADisplayAndTheHostsQuit) {
  DisplayEnvironment environment({{"QT_QPA_PLATFORM", GetParam().qpaPlatform},
                                  {"DISPLAY", GetParam().display},
                                  {"WAYLAND_DISPLAY", std::nullopt}});
  const TovakEngineProperties properties{"bundle", "icudtl.dat", "app.so", nullptr, 0, nullptr,
                                         GetParam().quitCallback ? &ignoreQuit : nullptr, nullptr};
  testing::internal::CaptureStderr();
  TovakEngineRef engine = TovakEngineCreate(&properties);
  const std::string errors = testing::internal::GetCapturedStderr();

  if (GetParam().refusal) {
    EXPECT_EQ(engine, nullptr);
    EXPECT_EQ(errors, "tovak_engine: " + *GetParam().refusal + "\n");
  } else {
    ASSERT_NE(engine, nullptr) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(TovakEngineDestroy(engine));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, EngineCreateTest,
    ::testing::Values(
        CreateCase{"off_screen", QByteArray("offscreen"), std::nullopt, true, std::nullopt},
        CreateCase{"x_display_only", std::nullopt, QByteArray(":99"), true, std::nullopt},
        CreateCase{"no_display",
                   std::nullopt,
                   std::nullopt,
                   true,
                   "no display to draw on (DISPLAY is not set; QT_QPA_PLATFORM=offscreen draws without one)"},
        CreateCase{"no_quit_callback", QByteArray("offscreen"), std::nullopt, false,
                   "the project description lacks the assets path, the application library or the quit callback"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
