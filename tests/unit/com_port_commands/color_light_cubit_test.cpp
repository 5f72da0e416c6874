/*
 * Follows the colour light's states and log lines through two equal changes in a row.
 */
#include "services/com_port_commands/color_light_cubit.h"

#include "support/event_loop.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace tovak {
namespace {

TEST(ColorLightCubitTest, EachChangePassesThroughInitialLogsTheCodeAndSaves) {
  test::LogCapture log;
  ColorLightCubit cubit;
  std::vector<ColorLightState> seen;
  auto subscription = cubit.watch([&](const ColorLightState& state) { seen.push_back(state); });

  cubit.changeColorLight(-1);
  cubit.changeColorLight(-1);

  // Two changes give three states: the first is seen as Save alone, the second as Initial and then
  // Save.
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 3; }));
  EXPECT_EQ(seen, (std::vector<ColorLightState>{ColorLightSave{}, ColorLightInitial{}, ColorLightSave{}}));
  EXPECT_EQ(log.messages(QStringLiteral("tovak.app")), (QStringList{"-1", "-1"}));
}

}  // namespace
}  // namespace tovak
