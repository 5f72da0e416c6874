#pragma once

// What reached the lamp line against what a visitor's touches asked for:
// every command whole, the lamp commands in order and none before its
// time, none after an all-off asked for later than it, the all-off count.
// Outages of the line (it went away and came back) are allowed for: what
// was asked for while it was gone is counted as dropped, and the burst that
// sets the model again on each new connection is checked for its form.

#include "lamp_line.h"

#include <QStringList>

#include <vector>

namespace tovak::bench {

// A delayed lamp command the line must carry, not before `notBefore`,
// unless an all-off went out while it waited (it is dropped then).
struct ExpectedLamp {
  int lamp;
  Clock::time_point notBefore;
  int allOffsBefore;  // the all-off commands asked for before it
};

// The line gone: from when it went away to when it was taken back.
struct LineOutage {
  Clock::time_point from;
  Clock::time_point to;
};

struct LineCheck {
  QStringList problems;  // one line each; empty when the line is right
  int lamps = 0;         // lamp commands that came, outside the bursts
  int allOffs = 0;
  int droppedLamps = 0;  // asked for while the line was gone
  int droppedAllOffs = 0;
  int restores = 0;      // bursts that set the model again on a new connection
};

LineCheck checkLampLine(const std::vector<ExpectedLamp>& lamps, const std::vector<Clock::time_point>& allOffs,
                        const std::vector<LampLine::Chunk>& chunks, const std::vector<LineOutage>& outages = {});

}  // namespace tovak::bench
