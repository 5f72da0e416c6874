#include "services/idle_light_show.h"

#include "log/log.h"
#include "services/com_port_commands/lamp_numbers.h"
#include "services/com_port_commands/write_port_command_cubit.h"

namespace tovak {

const std::vector<ShowCommand>& IdleLightShow::cycle() {
  static const std::vector<ShowCommand> commands = [] {
    std::vector<ShowCommand> cycle;
    std::chrono::milliseconds at{0};
    // Both sections' lamps of floor `number`, a beat apart.
    auto floor = [&](int number, bool on) {
      for (const Sections section : {Sections::first, Sections::second}) {
        cycle.push_back({at, static_cast<int>(lamps::floorLamp(section, number)), on});
        at += kBeat;
      }
    };
    for (int number = lamps::kLowestLitFloor; number <= lamps::kTopFloor; ++number) floor(number, true);
    at += kHold - kBeat;
    for (int number = lamps::kTopFloor; number >= lamps::kLowestLitFloor; --number) floor(number, false);
    // A beat after the last floor's command has reached the line.
    cycle.push_back({at + WritePortCommandCubit::kLampDelay, lamps::kAllLamps, false});
    return cycle;
  }();
  return commands;
}

std::chrono::milliseconds IdleLightShow::cycleLength() { return cycle().back().at + kDarkPause; }

IdleLightShow::IdleLightShow(ServiceScope::Lazy<WritePortCommandCubit> lighting) : lighting_(std::move(lighting)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { step(); });
}

void IdleLightShow::start() {
  if (running_) return;
  running_ = true;
  next_ = 0;
  sent_ = 0;
  qCInfo(lcSerial).noquote() << QStringLiteral("idle light show starts");
  step();
}

void IdleLightShow::stop() {
  if (!running_) return;
  running_ = false;
  timer_.stop();
  qCInfo(lcSerial).noquote() << QStringLiteral("idle light show stops after %1 lamp commands").arg(sent_);
  // Asked for by the visitor's touch that ended the show: logged as every such command.
  lighting_->writeCommandDisableEnableAllInPort();
}

void IdleLightShow::step() {
  const std::vector<ShowCommand>& commands = cycle();
  const ShowCommand& command = commands[next_];
  // The show's own commands go quietly: a day of them would push everything
  // else out of the journal.
  if (command.lamp == lamps::kAllLamps)
    lighting_->writeCommandDisableEnableAllInPort(CommandLog::Quiet);
  else
    lighting_->writeCommandUpInPort(command.on, command.lamp, CommandLog::Quiet);
  ++sent_;
  // Each wait counts from the command before, so a late one delays the rest
  // of the show rather than crowding the line to catch up.
  next_ = (next_ + 1) % commands.size();
  const std::chrono::milliseconds nextAt = next_ == 0 ? cycleLength() : commands[next_].at;
  timer_.start(nextAt - command.at);
}

}  // namespace tovak
