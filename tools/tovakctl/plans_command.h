#pragma once

#include "command.h"

namespace tovakctl {

// `tovakctl plans warm [--screen WxH]`: every plan the sales server lists,
// drawn into the kiosk's store of plans at once, at the sizes the kiosk asks
// for on a screen of that size: for an installer after a price list or plan
// update.
Command plansCommand();

}  // namespace tovakctl
