#pragma once

// The holder through which screens switch lamps of the scale model. A lamp
// goes on 500 ms after its request; all lamps go off at once, and a lamp
// request still waiting when they do is dropped, so that after an all-off
// the model shows only what was asked after it. A failure of the link is
// logged as "[--- " + error + " ---]" and goes no further.

#include "services/com_port_commands/com_port_commands.h"
#include "state/state_holder.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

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
  // off, unless all lamps were switched off in between. Returns at once;
  // requests keep their call order.
  void writeCommandUpInPort(bool selected, int lamp);
  // Switches every lamp off now and drops the lamp requests still waiting.
  void writeCommandDisableEnableAllInPort();
  // The model shows exactly `lamps`: all off now, then each lamp on 500 ms
  // later, in order.
  void showOnly(const std::vector<int>& lamps);

 private:
  std::shared_ptr<ComPortCommands> comPortCommands_;
  // How many all-offs were asked for; a waiting request that finds the count
  // changed was overtaken. Shared with the requests, which outlive the holder.
  std::shared_ptr<std::uint64_t> allOffs_ = std::make_shared<std::uint64_t>(0);
};

}  // namespace tovak
