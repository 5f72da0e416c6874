/*
 * Measures how long a lamp command takes to reach the line after a floor tile is touched. Each
 * sample waits for its command before the next touch, so replies can't be confused. One missing
 * tile or lamp discards all samples gathered so far.
 */
#include "touch_to_lamp.h"

#include "services/com_port_commands/lamp_numbers.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "support/event_loop.h"

#include <algorithm>

namespace tovak::bench {

using namespace std::chrono_literals;

std::vector<double> touchToLampBeyondDelay(KioskSession& session, LampLine& line, int touches, QString& failure) {
  std::vector<double> beyondDelay;
  for (int sample = 0; sample < touches; ++sample) {
    // The step of 4 shares no factor with 15, so 15 touches in a row hit 15 different floors
    // between 2 and 16: 2, 6, 10, 14, 3 and so on.
    const int floor = 2 + (sample * 4) % 15;
    const QByteArray command = QStringLiteral("F%1C").arg(lamps::floorLamp(Sections::first, floor)).toLatin1();
    // Counted before the tap, so chunks from earlier touches are not searched.
    const std::size_t before = line.chunks().size();
    if (!session.tap(session.waitFor(QStringLiteral("floorTile:%1").arg(floor)))) {
      failure = QStringLiteral("no tile for floor %1").arg(floor);
      return {};
    }
    const Clock::time_point touched = session.lastTouch();
    Clock::time_point arrived{};
    const bool came = test::waitUntil(
        [&] {
          const auto chunks = line.chunks();
          for (std::size_t i = before; i < chunks.size(); ++i)
            if (chunks[i].bytes.contains(command)) return (arrived = chunks[i].at), true;
          return false;
        },
        5s);
    if (!came) {
      failure = QStringLiteral("the lamp of floor %1 never reached the line").arg(floor);
      return {};
    }
    beyondDelay.push_back(
        std::chrono::duration<double, std::milli>(arrived - touched - WritePortCommandCubit::kLampDelay).count());
    test::spin(100ms);
  }
  return beyondDelay;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // An even count yields the upper middle value: 1, 2, 3, 4 gives 3.
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace tovak::bench
