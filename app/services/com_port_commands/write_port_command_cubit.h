#pragma once

// The holder through which screens switch lamps of the scale model. A lamp
// goes on 500 ms after its request; all lamps go off at once. A failure of
// the link is logged as "[--- " + error + " ---]" and goes no further.

#include "services/com_port_commands/com_port_commands.h"
#include "state/state_holder.h"

#include <chrono>
#include <memory>
#include <variant>

namespace tovak {

struct WritePortCommandInitial {
  bool operator==(const WritePortCommandInitial&) const = default;
};
using WritePortCommandState = std::variant<WritePortCommandInitial>;

class WritePortCommandCubit : public Cubit<WritePortCommandState> {
 public:
  static constexpr std::chrono::milliseconds kLampDelay{500};

  // On the link the root built; creating the holder cannot fail.
  explicit WritePortCommandCubit(std::shared_ptr<ComPortCommands> comPortCommands);

  // After 500 ms, counted from this call, switches `lamp` on (`selected`) or
  // off. Returns at once; requests keep their call order.
  void writeCommandUpInPort(bool selected, int lamp);
  // Switches every lamp off now.
  void writeCommandDisableEnableAllInPort();

 private:
  std::shared_ptr<ComPortCommands> comPortCommands_;
};

}  // namespace tovak
