#include "services/com_port_commands/lit_lamps.h"

#include "services/com_port_commands/lamp_numbers.h"

#include <algorithm>

namespace tovak {

void LitLamps::note(int state, int lamp) {
  if (lamp == lamps::kAllLamps) {
    // Every lamp on at once is a state no list of lamps can bring back; the
    // kiosk never sends it.
    if (state == 0) lamps_.clear();
    return;
  }
  const auto found = std::find(lamps_.begin(), lamps_.end(), lamp);
  if (state == 0) {
    if (found != lamps_.end()) lamps_.erase(found);
  } else if (found == lamps_.end()) {
    lamps_.push_back(lamp);
  }
}

}  // namespace tovak
