#pragma once

#include "command.h"

namespace tovakctl {

// `tovakctl hours`: the office hours (OPEN_HOURS) as the kiosk reads them,
// whether it is open now and the next change, in local time.
Command hoursCommand();

}  // namespace tovakctl
