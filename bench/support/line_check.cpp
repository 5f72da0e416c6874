#include "line_check.h"

#include "services/com_port_commands/lamp_numbers.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace tovak::bench {
namespace {

using namespace std::chrono_literals;

// A command written just before the line went away may be lost with it.
constexpr auto kBeforeOutage = 200ms;

// Commands in arrival order, each with the time its last byte came.
struct Arrived {
  QByteArray text;
  Clock::time_point at;
  int connection;
};

}  // namespace

LineCheck checkLampLine(const std::vector<ExpectedLamp>& lamps, const std::vector<Clock::time_point>& allOffs,
                        const std::vector<LampLine::Chunk>& chunks, const std::vector<LineOutage>& outages) {
  LineCheck check;
  const auto inOutage = [&outages](Clock::time_point at) {
    return std::any_of(outages.begin(), outages.end(),
                       [at](const LineOutage& outage) { return at >= outage.from - kBeforeOutage && at <= outage.to; });
  };

  static const QRegularExpression burst(QStringLiteral("^\\n?F999C0;\\n(F\\d+C1;\\n)*$"));
  std::vector<Arrived> commands;
  std::map<int, Clock::time_point> connected;  // each connection's first bytes
  QByteArray pending;
  int connection = 0;
  for (const LampLine::Chunk& chunk : chunks) {
    if (chunk.connection != connection) {
      // What the old connection held of a command was cut by the outage.
      if (!pending.isEmpty() && !inOutage(chunk.at))
        check.problems << QStringLiteral("a cut command \"%1\" without an outage").arg(QString::fromLatin1(pending));
      pending.clear();
      const bool again = connection != 0;
      connection = chunk.connection;
      connected[connection] = chunk.at;
      if (again) {
        // The kiosk's first bytes on a new connection set the model again.
        ++check.restores;
        if (!burst.match(QString::fromLatin1(chunk.bytes)).hasMatch())
          check.problems << QStringLiteral("a new connection began with \"%1\", not the model's state")
                                .arg(QString::fromLatin1(chunk.bytes).trimmed());
        continue;
      }
    }
    for (const char byte : chunk.bytes) {
      pending += byte;
      if (byte == '\n') {
        commands.push_back({pending, chunk.at, chunk.connection});
        pending.clear();
      }
    }
  }
  if (!pending.isEmpty()) check.problems << QStringLiteral("a cut command at the end: \"%1\"").arg(QString::fromLatin1(pending));

  static const QRegularExpression whole(QStringLiteral("^F(\\d+)C([01]);\\n$"));
  std::size_t next = 0;
  int seen = 0;  // all-offs that came or were dropped, in the order asked
  int lastConnection = commands.empty() ? 0 : commands.front().connection;
  const auto superseded = [&](const ExpectedLamp& expected) { return expected.allOffsBefore < seen; };
  for (const Arrived& command : commands) {
    if (command.connection != lastConnection) {
      // The all-offs asked for before this connection was made came or were lost with the old one.
      lastConnection = command.connection;
      const Clock::time_point made = connected.at(command.connection);
      const int asked = static_cast<int>(
          std::count_if(allOffs.begin(), allOffs.end(), [&](Clock::time_point at) { return at < made; }));
      for (int lost = seen; lost < asked; ++lost) {
        ++check.droppedAllOffs;
        if (!inOutage(allOffs[lost])) check.problems << QStringLiteral("all-off %1 never came").arg(lost + 1);
      }
      seen = std::max(seen, asked);
    }
    const QRegularExpressionMatch match = whole.match(QString::fromLatin1(command.text));
    if (!match.hasMatch()) {
      check.problems << QStringLiteral("not a whole command: \"%1\"").arg(QString::fromLatin1(command.text).trimmed());
      continue;
    }
    const int lamp = match.captured(1).toInt();
    if (lamp == lamps::kAllLamps) {
      ++seen;
      ++check.allOffs;
      continue;
    }
    ++check.lamps;
    // Lamps still waiting when a later all-off went out were dropped by it;
    // lamps due while the line was gone were dropped with it.
    while (next < lamps.size() && (superseded(lamps[next]) || (inOutage(lamps[next].notBefore) && lamps[next].lamp != lamp))) {
      if (!superseded(lamps[next])) ++check.droppedLamps;
      ++next;
    }
    if (next >= lamps.size()) {
      check.problems << QStringLiteral("lamp %1 was never asked for").arg(lamp);
      continue;
    }
    const ExpectedLamp& expected = lamps[next++];
    if (expected.lamp != lamp)
      check.problems << QStringLiteral("lamp %1 came where lamp %2 was due (command %3)").arg(lamp).arg(expected.lamp).arg(next);
    if (command.at < expected.notBefore)
      check.problems << QStringLiteral("lamp %1 came %2 ms early")
                            .arg(lamp)
                            .arg(std::chrono::duration_cast<std::chrono::milliseconds>(expected.notBefore - command.at).count());
  }
  int neverCame = 0;
  for (; next < lamps.size(); ++next) {
    if (superseded(lamps[next])) continue;
    if (inOutage(lamps[next].notBefore))
      ++check.droppedLamps;
    else
      ++neverCame;
  }
  if (neverCame > 0) check.problems << QStringLiteral("%1 lamp commands never came").arg(neverCame);
  const int allOffsDue = static_cast<int>(allOffs.size());
  if (check.allOffs + check.droppedAllOffs != allOffsDue)
    check.problems << QStringLiteral("%1 all-off commands came and %2 were dropped, %3 were due")
                          .arg(check.allOffs)
                          .arg(check.droppedAllOffs)
                          .arg(allOffsDue);
  return check;
}

}  // namespace tovak::bench
