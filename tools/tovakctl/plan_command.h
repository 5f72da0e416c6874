#pragma once

#include "command.h"

namespace tovakctl {

// `tovakctl plan URL`: a layout plan fetched and restyled by the kiosk's own
// converter, the restyled document on standard output.
Command planCommand();

}  // namespace tovakctl
