#pragma once

// A staff command that reaches the kiosk through the fleet's broker
// (tovak/<FLEET_ID>/cmd/<name>), checked whole before anything acts on it:
// a command that is not exactly right, or not of now, is refused with its
// reason and does nothing.
//
// The payload is JSON of at most 4 KB: {"id": "...", "sent_at": <ms since
// the epoch>, ...}, the id [A-Za-z0-9_-]{1,64} (it becomes part of a topic).
//   light       {"apartment": N} (its number, 1 to 998, is its lamp) or
//               {"section": 1 or 2, "floor": F} (a floor with a lamp)
//   all-off, screenshot, health   nothing more

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace tovak {

struct FleetCommand {
  enum class Kind { light, allOff, screenshot, health };

  QString id;
  std::int64_t sentAtMs = 0;
  Kind kind = Kind::health;
  int lamp = 0;  // light's only

  bool operator==(const FleetCommand&) const = default;
};

enum class FleetRefusal { stale, retained, malformed, unknownCommand, noSuchLamp, tooMany, closed };

// As the command's result says it: "stale", "unknown command", …
QString refusalReason(FleetRefusal refusal);

struct RefusedCommand {
  FleetRefusal refusal;
  QString id;  // empty where the payload carries no usable id

  bool operator==(const RefusedCommand&) const = default;
};

inline constexpr std::int64_t kMaxCommandBytes = 4096;
// How far a command's `sent_at` may lie from the kiosk's clock, either way.
inline constexpr std::int64_t kCommandFreshMs = 60'000;

// The command named `name` (the topic's last level) with `payload`, as it
// arrived (`retained`: the broker kept it), checked against the kiosk's
// clock `nowMs`.
std::variant<FleetCommand, RefusedCommand> parseFleetCommand(const QString& name, const QByteArray& payload,
                                                             bool retained, std::int64_t nowMs);

}  // namespace tovak
