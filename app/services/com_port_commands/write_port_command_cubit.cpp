/*
 * Passes lamp requests to the link: single lamps wait in waiting_ for their delay, while all-off
 * empties that queue and goes out at once. Both paths call the link inside guarded, which stops
 * standard exceptions there.
 */
#include "services/com_port_commands/write_port_command_cubit.h"

#include "async/detached.h"
#include "log/log.h"

#include <stdexcept>

namespace tovak {

// waiting_ keeps using the clock, so ownClock_ is declared, and therefore built, before it.
WritePortCommandCubit::WritePortCommandCubit(std::shared_ptr<ComPortCommands> comPortCommands, DeadlineClock* clock)
    : Cubit(WritePortCommandInitial{}),
      comPortCommands_(std::move(comPortCommands)),
      ownClock_(clock ? nullptr : std::make_unique<EventLoopClock>()),
      waiting_(clock ? *clock : *ownClock_, kLampDelay, [this](int state, int lamp, CommandLog log) {
        guarded("writeCommandUpInPort", [&] { comPortCommands_->writeCommandsUpInPort(state, lamp, log); });
      }) {}

void WritePortCommandCubit::guarded(const char* what, const std::function<void()>& call) {
  try {
    // This handler must precede the std::exception one, which would also match. SerialPortError is
    // a runtime_error and so is logged below.
    call();
  } catch (const std::logic_error& error) {
    reportUnhandled(QString::fromLatin1(what), error);  // a programming error is not the link failing
  } catch (const std::exception& error) {
    logFailure(lcApp(), error);
  }
}

void WritePortCommandCubit::writeCommandUpInPort(bool selected, int lamp, CommandLog log) {
  waiting_.add(selected ? 1 : 0, lamp, log);
}

void WritePortCommandCubit::writeCommandDisableEnableAllInPort(CommandLog log) {
  // A lamp still waiting would outlive what the screen shows now.
  waiting_.clear();
  guarded("writeCommandDisableEnableAllInPort", [&] { comPortCommands_->writeCommandsDisableEnableAllInPort(0, log); });
}

void WritePortCommandCubit::showOnly(const std::vector<int>& lamps) {
  // All-off comes first because it clears waiting requests and would drop the new lamps.
  writeCommandDisableEnableAllInPort();
  for (const int lamp : lamps) writeCommandUpInPort(true, lamp);
}

}  // namespace tovak
