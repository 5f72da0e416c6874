#pragma once

// What the scale model should show now, as far as the kiosk switched it:
// the lamps switched on since the last all-off, in the order they came on.
// After an outage of the line the model is brought back to this.

#include <vector>

namespace tovak {

class LitLamps {
 public:
  // Takes note of a command: all lamps off forgets every lamp, a lamp on
  // joins (once, where it first came on), a lamp off leaves.
  void note(int state, int lamp);
  const std::vector<int>& lamps() const { return lamps_; }

 private:
  std::vector<int> lamps_;
};

}  // namespace tovak
