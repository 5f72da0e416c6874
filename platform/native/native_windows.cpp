// Windows side of the application's operating-system facilities.

#include "native/native.h"

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

namespace tovak::native {

// Windows keeps the idle timers itself; there is nothing to connect to.
struct DisplayIdleTimers::Connection {};

DisplayIdleTimers::DisplayIdleTimers() = default;

DisplayIdleTimers::~DisplayIdleTimers() = default;

bool DisplayIdleTimers::restart() {
  // Without ES_CONTINUOUS: one reset of the display's idle timer, as a touch.
  return ::SetThreadExecutionState(ES_DISPLAY_REQUIRED) != 0;
}

namespace {

// The monitor's power through the system's own command, as a power plan
// switches it; Windows does not tell its state back.
class MonitorPower final : public DisplayPower {
 public:
  std::string unavailable() override { return {}; }
  void setOn(bool on) override {
    // 2: off; -1: on. Posted, so that no window's answer is waited for.
    ::PostMessageW(HWND_BROADCAST, WM_SYSCOMMAND, SC_MONITORPOWER, on ? -1 : 2);
  }
  std::optional<bool> isOn() override { return std::nullopt; }
};

}  // namespace

std::unique_ptr<DisplayPower> DisplayPower::system() { return std::make_unique<MonitorPower>(); }

std::uint64_t residentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return ::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize : 0;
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
