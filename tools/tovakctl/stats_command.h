#pragma once

#include "command.h"

namespace tovakctl {

// stats [--db PATH] [--since DATE] [--until DATE] [--csv DIR] [--html FILE]:
// the sales office's summary of the kiosk's visit log (VISIT_LOG).
Command statsCommand();

}  // namespace tovakctl
