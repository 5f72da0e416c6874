#include "services/com_port_commands/write_port_command_cubit.h"

#include "async/detached.h"
#include "log/log.h"

#include <QTimer>

#include <QCoro/QCoroTimer>

#include <stdexcept>

namespace tovak {
namespace {

// Holds the link itself, so a request outlives the screen (and the holder)
// that made it.
QCoro::Task<void> writeLater(std::shared_ptr<ComPortCommands> link, std::shared_ptr<const std::uint64_t> allOffs,
                             std::uint64_t allOffsWhenAsked, int state, int lamp) {
  try {
    // A precise timer: a coarse one may fire up to 5% early.
    QTimer delay;
    delay.setSingleShot(true);
    delay.setTimerType(Qt::PreciseTimer);
    delay.start(WritePortCommandCubit::kLampDelay);
    co_await delay;
    // An all-off since the request: the lamp would outlive what the screen shows now.
    if (*allOffs != allOffsWhenAsked) co_return;
    link->writeCommandsUpInPort(state, lamp);
  } catch (const std::logic_error&) {
    throw;  // a programming error is not the link failing
  } catch (const std::exception& error) {
    logFailure(lcApp(), error);
  }
}

}  // namespace

WritePortCommandCubit::WritePortCommandCubit(std::shared_ptr<ComPortCommands> comPortCommands)
    : Cubit(WritePortCommandInitial{}), comPortCommands_(std::move(comPortCommands)) {}

void WritePortCommandCubit::writeCommandUpInPort(bool selected, int lamp) {
  runDetached(writeLater(comPortCommands_, allOffs_, *allOffs_, selected ? 1 : 0, lamp),
              QStringLiteral("writeCommandUpInPort"));
}

void WritePortCommandCubit::writeCommandDisableEnableAllInPort() {
  ++*allOffs_;
  try {
    comPortCommands_->writeCommandsDisableEnableAllInPort(0);
  } catch (const std::logic_error&) {
    throw;
  } catch (const std::exception& error) {
    logFailure(lcApp(), error);
  }
}

void WritePortCommandCubit::showOnly(const std::vector<int>& lamps) {
  writeCommandDisableEnableAllInPort();
  for (const int lamp : lamps) writeCommandUpInPort(true, lamp);
}

}  // namespace tovak
