#pragma once

// The faults of an ordinary day that the kiosk must heal by itself, each
// brought on and taken away by the fault soak: the sales server refusing,
// failing, silent and slow (a proxy in front of it), the lamp line dropped
// and back, the plan renderer killed, the visit log's disk full and freed.

#include "lamp_line.h"

#include <chrono>
#include <vector>

namespace tovak::bench {

enum class FaultKind {
  ServerRefusing,
  ServerFailing,
  ServerSilent,
  ServerSlow,
  LampLineDropped,
  RendererKilled,
  VisitLogDiskFull,
};

struct FaultPlan {
  FaultKind kind;
  const char* key;   // for --only
  const char* name;
  std::chrono::milliseconds duration;  // how long the fault stays on
  // How long after the fault's end the next touch must work fully: the
  // kiosk's longest wait on a peer plus 5 s.
  std::chrono::milliseconds recoveryLimit;
};

// Every fault kind of the rotation, in order.
const std::vector<FaultPlan>& faultRotation();

// The kiosk's plan renderers (its child processes of that name) killed at
// once; how many there were.
int killPlanRenderers();

}  // namespace tovak::bench
