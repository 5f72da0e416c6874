// The model's controller: lines in, lamp changes (or reasons to skip) out.

#include "lamp_board.h"

#include <gtest/gtest.h>

namespace tovak::model {
namespace {

// Only the outcome of the last line is compared, but lit is everything left burning by all the
// lines together.
struct LineCase {
  const char* name;
  std::vector<QByteArray> lines;  // applied in order; the last one is checked
  LineOutcome outcome;
  std::set<int> lit;
};

class LampBoardTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LampBoardTest, AppliesTheLineOrSaysWhyNot) {
  LampBoard board;
  LineOutcome last;
  // Each apply overwrites last, so the earlier lines only set the board up. In single_lamp_off, 27
  // and 28 go on first; then F27C0; must answer "lamp 27 off" and leave just 28 lit.
  for (const QByteArray& line : GetParam().lines) last = board.apply(line);
  EXPECT_EQ(last.change, GetParam().outcome.change);
  // Both texts are compared in every case, so two empty ones are a claim as well: the line was
  // understood and altered nothing.
  EXPECT_EQ(last.problem, GetParam().outcome.problem);
  EXPECT_EQ(board.litLamps(), GetParam().lit);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LampBoardTest,
    ::testing::Values(
        LineCase{"floor_on", {"F1007C1;"}, {"lamp 1007 on", ""}, {1007}},
        LineCase{"apartment_on", {"F304C1;"}, {"lamp 304 on", ""}, {304}},
        LineCase{"carriage_return_allowed", {"F27C1;\r"}, {"lamp 27 on", ""}, {27}},
        LineCase{"single_lamp_off", {"F27C1;", "F28C1;", "F27C0;"}, {"lamp 27 off", ""}, {28}},
        LineCase{"same_state_again_is_no_change", {"F27C1;", "F27C1;"}, {"", ""}, {27}},
        LineCase{"all_off", {"F27C1;", "F2003C1;", "F999C0;"}, {"all off", ""}, {}},
        LineCase{"all_off_when_dark_is_no_change", {"F999C0;"}, {"", ""}, {}},
        LineCase{"malformed_is_skipped", {"F27C1;", "F28C1"}, {"", "malformed command \"F28C1\": expected F<lamp>C<state>;"}, {27}},
        LineCase{"garbage_shown_escaped", {"F\x01z;"}, {"", "malformed command \"F\\x01z;\": expected F<lamp>C<state>;"}, {}},
        LineCase{"sign_is_malformed", {"F-7C1;"}, {"", "malformed command \"F-7C1;\": expected F<lamp>C<state>;"}, {}},
        LineCase{"state_other_than_0_or_1", {"F27C2;"}, {"", "malformed command \"F27C2;\": the state is 0 or 1"}, {}},
        LineCase{"unknown_lamp", {"F305C1;"}, {"", "unknown lamp 305"}, {}},
        LineCase{"empty_line", {""}, {"", "malformed command \"\": expected F<lamp>C<state>;"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LampBoardTest, AllOnLightsEveryLampOfTheModel) {
  LampBoard board;
  EXPECT_EQ(board.apply("F999C1;").change, "all on");
  // The sum of the walking order in lamps_test.cpp: 30 floor lamps and 191 + 112 + 4 apartments.
  // 999 addresses them all and is not counted itself.
  EXPECT_EQ(board.litLamps().size(), 337u);
  EXPECT_TRUE(board.isLit(1016) && board.isLit(2002) && board.isLit(308));
}

TEST(LineSplitterTest, CutsTheStreamAtLineFeedsWhateverTheChunks) {
  LineSplitter splitter;
  // Without a line feed nothing is handed over, but the bytes must be kept: the next chunk
  // completes them to F1007C1;.
  EXPECT_TRUE(splitter.feed("F10").empty());
  EXPECT_EQ(splitter.feed("07C1;\nF999C0;\nF2"), (std::vector<QByteArray>{"F1007C1;", "F999C0;"}));
  // takeRest must also empty the splitter; otherwise the next feed would give F2F27C1;.
  EXPECT_EQ(splitter.takeRest(), "F2");
  EXPECT_EQ(splitter.feed("F27C1;\n"), std::vector<QByteArray>{"F27C1;"}) << "a new connection starts afresh";
}

TEST(LineSplitterTest, AnOverlongLineIsHandedOverWithoutWaitingForItsEnd) {
  LineSplitter splitter;
  const QByteArray noise(LineSplitter::kMaxLine + 1, 'x');
  EXPECT_EQ(splitter.feed(noise), std::vector<QByteArray>{noise});
  // The noise is already handed over, so its late line feed closes an empty line, and the command
  // after it is read whole.
  EXPECT_EQ(splitter.feed("\nF27C1;\n"), (std::vector<QByteArray>{"", "F27C1;"}));
}

}  // namespace
}  // namespace tovak::model
