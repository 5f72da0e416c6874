// Visits: runs of touches at most a minute apart; the attract loop is no touch.

#include "stats/visits.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovak::stats {
namespace {

struct Touch {
  std::int64_t atMs;
  VisitKind kind;
};

// The visits list positions in rows, counted over every row, the attract loop's too; reachedCard
// has one entry per expected visit.
struct SplitCase {
  const char* name;
  std::vector<Touch> rows;
  std::vector<std::vector<std::size_t>> visits;  // positions of each visit's rows
  std::vector<bool> reachedCard;
};

void PrintTo(const SplitCase& row, std::ostream* out) { *out << row.name; }

class SplitVisits : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitVisits, RunsOfTouchesAtMostAMinuteApart) {
  std::vector<VisitRow> rows;
  // Just the time and the kind are set, so the split has to come out right from these two fields
  // alone.
  for (const Touch& touch : GetParam().rows) rows.push_back(VisitRow{.atMs = touch.atMs, .kind = touch.kind});
  std::vector<std::vector<std::size_t>> visits;
  std::vector<bool> reached;
  for (const Visit& visit : splitVisits(rows)) {
    visits.push_back(visit.rows);
    reached.push_back(visit.reachedCard);
  }
  EXPECT_EQ(visits, GetParam().visits);
  EXPECT_EQ(reached, GetParam().reachedCard);
}

constexpr VisitKind kTile = VisitKind::floorTileTouched;
constexpr VisitKind kCard = VisitKind::cardOpened;
constexpr VisitKind kLoop = VisitKind::attractLoopStarted;

// A gap of 60,000 ms still joins and 60,001 splits, measured from touch to touch: four touches
// over 150 seconds stay one visit because each gap is 50. An attract loop at 50,000 does not join
// touches at 0 and 100,000, as the 100 seconds between them count, and its position 1 appears in
// no visit.
INSTANTIATE_TEST_SUITE_P(
    Gaps, SplitVisits,
    ::testing::Values(SplitCase{"ExactlySixtySecondsIsOneVisit", {{0, kTile}, {60'000, kTile}}, {{0, 1}}, {false}},
                      SplitCase{"OneMillisecondMoreIsTwo", {{0, kTile}, {60'001, kTile}}, {{0}, {1}}, {false, false}},
                      SplitCase{"EachGapCountsNotTheWhole", {{0, kTile}, {50'000, kTile}, {100'000, kTile}, {150'000, kTile}},
                                {{0, 1, 2, 3}}, {false}},
                      SplitCase{"TheAttractLoopBridgesNothing", {{0, kTile}, {50'000, kLoop}, {100'000, kTile}},
                                {{0}, {2}}, {false, false}},
                      SplitCase{"TheAttractLoopAloneIsNoVisit", {{0, kLoop}, {500'000, kLoop}}, {}, {}},
                      SplitCase{"ACardMarksOnlyItsOwnVisit", {{0, kTile}, {30'000, kCard}, {200'000, kTile}},
                                {{0, 1}, {2}}, {true, false}},
                      SplitCase{"NothingRecorded", {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovak::stats
