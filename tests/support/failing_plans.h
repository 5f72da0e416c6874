#pragma once

// Plan answers the kiosk cannot show: a plan the server does not have, and
// one that is no drawing at all.

#include "support/loopback_server.h"

#include <vector>

namespace tovak::test {

struct FailingPlan {
  const char* name;
  CannedResponse answer;
};

inline const std::vector<FailingPlan>& failingPlans() {
  static const std::vector<FailingPlan> plans = {
      {"not found", {404, "{}"}},
      {"not a drawing", {200, "<svg><g>", "image/svg+xml"}},
  };
  return plans;
}

}  // namespace tovak::test
