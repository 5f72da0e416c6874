// How many lines the kiosk writes to its log in an hour: left alone with the
// attract loop and the idle light show on (against the three lines per lamp
// command the show's commands would write), and on a busy day of touches,
// with what writes most. Each phase runs for a few minutes and is scaled to
// an hour.
//
//   log_volume_bench [--minutes N]   (2 per phase by default)

#include "bench_report.h"
#include "kiosk_rig.h"

#include "services/idle_light_show.h"
#include "support/event_loop.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using tovak::bench::say;

std::mutex counting;
std::map<QString, int> linesByKind;  // category and the line's first words
int lines = 0;

void countLine(QtMsgType, const QMessageLogContext& context, const QString& message) {
  static const QRegularExpression numbers(QStringLiteral("[0-9]+"));
  // A line's kind: its category and first three words, numbers left out.
  const QString kind = QString::fromLatin1(context.category) + QStringLiteral(": ") +
                       message.section(QLatin1Char(' '), 0, 2).replace(numbers, QStringLiteral("N"));
  std::lock_guard lock(counting);
  ++lines;
  ++linesByKind[kind];
}

void reset() {
  std::lock_guard lock(counting);
  lines = 0;
  linesByKind.clear();
}

double perHour(int count, qint64 elapsedMs) { return count * 3600'000.0 / static_cast<double>(elapsedMs); }

void sayMost(qint64 elapsedMs) {
  std::lock_guard lock(counting);
  std::vector<std::pair<int, QString>> kinds;
  for (const auto& [kind, count] : linesByKind) kinds.emplace_back(count, kind);
  std::sort(kinds.rbegin(), kinds.rend());
  for (std::size_t index = 0; index < kinds.size() && index < 6; ++index)
    say(QStringLiteral("  %1 per hour: %2").arg(perHour(kinds[index].first, elapsedMs), 8, 'f', 0).arg(kinds[index].second));
}

}  // namespace

int main(int argc, char** argv) {
  tovak::bench::useKioskBenchDefaults();
  QGuiApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  const qsizetype at = arguments.indexOf(QStringLiteral("--minutes"));
  const int minutes = at >= 0 ? arguments.value(at + 1).toInt() : 2;
  qInstallMessageHandler(countLine);

  // Left alone: the attract loop after 3 s and the light show while it plays.
  {
    tovak::bench::KioskRig rig(3, QStringLiteral("IDLE_LIGHT_SHOW=1\n"));
    if (!rig.tour.goHome()) return tovak::bench::stopWith("log_volume_bench", rig.tour.failures().join("; "));
    if (!rig.session.waitForRoutes({QStringLiteral("VideoPlayerRoute")}, 30s))
      return tovak::bench::stopWith("log_volume_bench", QStringLiteral("the attract loop did not start"));
    reset();
    QElapsedTimer clock;
    clock.start();
    tovak::test::spin(std::chrono::minutes(minutes));
    const qint64 elapsed = clock.elapsed();
    // The show's commands in an hour, as its cycle sets them.
    const double commands = static_cast<double>(tovak::IdleLightShow::cycle().size()) * 3600 /
                            std::chrono::duration<double>(tovak::IdleLightShow::cycleLength()).count();
    const double wouldWrite = 3 * commands;
    const double written = perHour(lines, elapsed);
    say(QStringLiteral("ratio idle_log_lines_per_hour = %1 (%2 lines an hour against %3 the show's commands "
                       "would write at three lines each)")
            .arg(written / wouldWrite, 0, 'f', 4)
            .arg(written, 0, 'f', 0)
            .arg(wouldWrite, 0, 'f', 0));
    sayMost(elapsed);
  }
  // A busy day: a visitor who never stops, the attract loop off.
  {
    tovak::bench::KioskRig rig(0);
    if (!rig.tour.goHome()) return tovak::bench::stopWith("log_volume_bench", rig.tour.failures().join("; "));
    reset();
    QElapsedTimer clock;
    clock.start();
    const int touchesBefore = rig.session.touches();
    for (int round = 0; clock.elapsed() < std::chrono::milliseconds(std::chrono::minutes(minutes)).count(); ++round)
      if (!rig.tour.round(round, false)) return tovak::bench::stopWith("log_volume_bench", rig.tour.failures().join("; "));
    const qint64 elapsed = clock.elapsed();
    const int touches = rig.session.touches() - touchesBefore;
    say(QStringLiteral("busy hour: %1 lines an hour, %2 per touch (%3 touches an hour)")
            .arg(perHour(lines, elapsed), 0, 'f', 0)
            .arg(static_cast<double>(lines) / touches, 0, 'f', 2)
            .arg(perHour(touches, elapsed), 0, 'f', 0));
    sayMost(elapsed);
  }
  return 0;
}
