#pragma once

// The holder through which screens switch lamps of the scale model. A lamp
// goes on 500 ms after its request; all lamps go off at once, and a lamp
// request still waiting when they do is dropped, so that after an all-off
// the model shows only what was asked after it. A failure of the link is
// logged as "[--- " + error + " ---]" and goes no further.

#include "services/com_port_commands/com_port_commands.h"
#include "services/com_port_commands/delayed_lamps.h"
#include "state/state_holder.h"
#include "time/deadline_clock.h"

#include <chrono>
#include <functional>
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

  // On the link the root built; creating the holder cannot fail. The delay
  // is counted on `clock` (the event loop's when none is given), which
  // serves this holder alone.
  explicit WritePortCommandCubit(std::shared_ptr<ComPortCommands> comPortCommands, DeadlineClock* clock = nullptr);

  // After 500 ms, counted from this call, switches `lamp` on (`selected`) or
  // off, unless all lamps were switched off in between. Returns at once;
  // requests keep their call order. The requests still waiting go with the
  // holder.
  void writeCommandUpInPort(bool selected, int lamp, CommandLog log = CommandLog::Logged);
  // Switches every lamp off now and drops the lamp requests still waiting.
  void writeCommandDisableEnableAllInPort(CommandLog log = CommandLog::Logged);
  // The model shows exactly `lamps`: all off now, then each lamp on 500 ms
  // later, in order.
  void showOnly(const std::vector<int>& lamps);

  // The link it writes through (its line's state, for the fleet's health).
  const ComPortCommands& link() const { return *comPortCommands_; }

 private:
  // Logs a failure of the link; a programming error goes to the report of uncaught errors.
  void guarded(const char* what, const std::function<void()>& call);

  std::shared_ptr<ComPortCommands> comPortCommands_;
  std::unique_ptr<EventLoopClock> ownClock_;
  DelayedLamps waiting_;
};

}  // namespace tovak
