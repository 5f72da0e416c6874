#pragma once

#include "command.h"

namespace tovakctl {

// `tovakctl fleet status|light|all-off|screenshot|forget|collect ...`: the
// head office's view of every kiosk on the fleet's broker, its commands to
// one, and the collection of every kiosk's visits. Each reads the staff's
// FLEET_* keys (their own certificate or user, never a kiosk's).
Command fleetCommand();

}  // namespace tovakctl
