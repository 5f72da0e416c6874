#pragma once

// Every state a holder delivers to its watchers, in order.

#include "state/state_holder.h"

#include <vector>

namespace tovak::test {

template <typename State>
class Recorder {
 public:
  template <typename Holder>
  explicit Recorder(Holder& holder) : subscription_(holder.watch([this](const State& s) { states.push_back(s); })) {}
  std::vector<State> states;

 private:
  Subscription subscription_;
};

}  // namespace tovak::test
