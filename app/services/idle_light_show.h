#pragma once

// IDLE_LIGHT_SHOW: while the attract loop plays, the scale model runs a calm
// scenario through the lighting holder: the floors light one after another
// from the ground up, in both sections, hold, go dark from the top down,
// then every lamp goes off, and after a dark pause it all begins again. Its
// commands leave no log lines of their own: one line says it starts, one
// that it stops and how many commands it sent.
//
// Its pace: one command every 200 ms (a floor every 400 ms, its second
// section's lamp half a step after its first's), 9 bytes each ("F1002C1;"
// and a line feed): 45 bytes a second, where the line at 9600 baud (8N1:
// ten bits a byte) carries 960. A command takes under 10 ms on the line, so
// the controller, which never answers, gets one at a time, and an all-off
// sent at any moment waits behind one command at most.

#include "scope/service_scope.h"

#include <QTimer>

#include <chrono>
#include <cstddef>
#include <vector>

namespace tovak {

class WritePortCommandCubit;

// One command of the show.
struct ShowCommand {
  std::chrono::milliseconds at;  // from the cycle's start: when the holder is asked
  int lamp;                      // lamps::kAllLamps (with `on` false): every lamp off
  bool on;
  bool operator==(const ShowCommand&) const = default;
};

class IdleLightShow {
 public:
  static constexpr std::chrono::milliseconds kBeat{200};  // between two commands
  static constexpr std::chrono::milliseconds kHold{2000};
  static constexpr std::chrono::milliseconds kDarkPause{2000};

  // One cycle, in order. A lamp reaches the line the holder's 500 ms after
  // it is asked for, the all-off at once; so the all-off is asked for a beat
  // after the last floor's command has gone out, never overtaking it.
  static const std::vector<ShowCommand>& cycle();
  // From one cycle's start to the next's.
  static std::chrono::milliseconds cycleLength();

  explicit IdleLightShow(ServiceScope::Lazy<WritePortCommandCubit> lighting);
  IdleLightShow(const IdleLightShow&) = delete;
  IdleLightShow& operator=(const IdleLightShow&) = delete;

  // Begins a cycle now; a running show goes on as it is.
  void start();
  // Ends a running show: every lamp off at once; the show's commands still
  // waiting in the holder are dropped with it. A show not running is left be.
  void stop();
  bool isRunning() const { return running_; }

 private:
  // Asks for the command due now, then waits for the next one.
  void step();

  ServiceScope::Lazy<WritePortCommandCubit> lighting_;
  QTimer timer_;
  std::size_t next_ = 0;
  bool running_ = false;
  int sent_ = 0;  // commands asked for since the show started
};

}  // namespace tovak
