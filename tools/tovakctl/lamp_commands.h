#pragma once

#include "command.h"

#include <vector>

namespace tovakctl {

// lamp N on|off, all-off, walk [--delay MS]: the scale model's lamps switched
// through the kiosk's own lighting link on the NAME_PORT of its .env.
std::vector<Command> lampCommands();

}  // namespace tovakctl
