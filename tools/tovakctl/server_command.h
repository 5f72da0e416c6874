#pragma once

#include "command.h"

namespace tovakctl {

// `tovakctl server [--env FILE]`: every sales-server request through the
// kiosk's own repositories, one JSON line each.
Command serverCommand();

}  // namespace tovakctl
