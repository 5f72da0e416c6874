// Windows side of the application's operating-system facilities.

#include "native/native.h"

#include <windows.h>

namespace tovak::native {

// Windows keeps the idle timers itself; there is nothing to connect to.
struct DisplayIdleTimers::Connection {};

DisplayIdleTimers::DisplayIdleTimers() = default;

DisplayIdleTimers::~DisplayIdleTimers() = default;

bool DisplayIdleTimers::restart() {
  // Without ES_CONTINUOUS: one reset of the display's idle timer, as a touch.
  return ::SetThreadExecutionState(ES_DISPLAY_REQUIRED) != 0;
}

void releaseFreeHeap() {
  // The Windows heap gives free pages back to the system by itself.
}

void keepLargeBlocksApart() {
  // The Windows heap serves large blocks from their own mappings by itself.
}

// The name under which mpv's Windows builds ship libmpv 2.x.
const char* mpvLibraryFile() { return "libmpv-2.dll"; }

// The kiosk PC's Windows has no service manager watching the kiosk.
void notifyServiceManager(const char*) {}

std::chrono::microseconds serviceWatchdogInterval() { return std::chrono::microseconds::zero(); }

}  // namespace tovak::native
