/*
 * Turns a raw broker message into a command ready to act on, or into a refusal that carries the
 * command's id once the id has passed its check. parseFleetCommand stops at the first check that
 * fails, in this order: size, JSON, id, sent_at, retained, freshness, name, then the fields that
 * the named kind allows. lampOf settles the fields of a light command, and refusalReason gives
 * each refusal its text. No state is kept between calls apart from the compiled id pattern.
 */
#include "services/fleet/fleet_command.h"

#include "json/json_nesting.h"
#include "services/com_port_commands/lamp_numbers.h"

#include <QRegularExpression>

namespace tovak {
namespace {

using Json = nlohmann::json;

const QRegularExpression& idPattern() {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
  return pattern;
}

// Names match exactly, case included: "Light" gives nullopt, which the parser reports as
// unknownCommand.
std::optional<FleetCommand::Kind> kindNamed(const QString& name) {
  if (name == QLatin1String("light")) return FleetCommand::Kind::light;
  if (name == QLatin1String("all-off")) return FleetCommand::Kind::allOff;
  if (name == QLatin1String("screenshot")) return FleetCommand::Kind::screenshot;
  if (name == QLatin1String("health")) return FleetCommand::Kind::health;
  return std::nullopt;
}

// The light's lamp from its fields; a refusal when they are not exactly one
// of the two forms, or name a lamp the model cannot have.
std::variant<int, FleetRefusal> lampOf(const Json& command) {
  const bool apartment = command.contains("apartment");
  // Either field alone selects the floor form, so a half-given one reaches the check below that
  // demands both.
  const bool floor = command.contains("section") || command.contains("floor");
  for (const auto& [key, value] : command.items())
    if (key != "id" && key != "sent_at" && key != "apartment" && key != "section" && key != "floor")
      return FleetRefusal::malformed;
  // Equal flags mean both forms or neither: apartment 12 together with floor 3 is as malformed as
  // no lamp field.
  if (apartment == floor) return FleetRefusal::malformed;
  if (apartment) {
    const Json& number = command["apartment"];
    if (!number.is_number_integer()) return FleetRefusal::malformed;
    const std::int64_t lamp = number.get<std::int64_t>();
    // The range is tested on the 64-bit value, before the cast to int could cut a huge number down
    // to a valid lamp. kAllLamps itself is refused.
    if (lamp < 1 || lamp >= lamps::kAllLamps) return FleetRefusal::noSuchLamp;
    return static_cast<int>(lamp);
  }
  if (!command.contains("section") || !command.contains("floor") || !command["section"].is_number_integer() ||
      !command["floor"].is_number_integer())
    return FleetRefusal::malformed;
  const std::int64_t section = command["section"].get<std::int64_t>();
  if (section != 1 && section != 2) return FleetRefusal::noSuchLamp;
  const std::int64_t lamp =
      lamps::floorLamp(section == 1 ? Sections::first : Sections::second, command["floor"].get<std::int64_t>());
  // A result of 0 from floorLamp is taken as a floor without a lamp.
  if (lamp == 0) return FleetRefusal::noSuchLamp;
  return static_cast<int>(lamp);
}

}  // namespace

QString refusalReason(FleetRefusal refusal) {
  switch (refusal) {
    case FleetRefusal::stale: return QStringLiteral("stale");
    case FleetRefusal::retained: return QStringLiteral("retained");
    case FleetRefusal::malformed: return QStringLiteral("malformed");
    case FleetRefusal::unknownCommand: return QStringLiteral("unknown command");
    case FleetRefusal::noSuchLamp: return QStringLiteral("no such lamp");
    case FleetRefusal::tooMany: return QStringLiteral("too many");
    case FleetRefusal::closed: return QStringLiteral("closed");
  }
  // Reached only by a value outside the enum.
  return {};
}

std::variant<FleetCommand, RefusedCommand> parseFleetCommand(const QString& name, const QByteArray& payload,
                                                             bool retained, std::int64_t nowMs) {
  const auto refused = [](FleetRefusal refusal, QString id = {}) { return RefusedCommand{refusal, std::move(id)}; };
  // Tested before decoding, so an oversized payload costs no parsing: 4096 bytes pass, 4097 do
  // not.
  if (payload.size() > kMaxCommandBytes) return refused(FleetRefusal::malformed);
  Json command;
  try {
    command = decodeJsonWithinNesting(std::string_view(payload.constData(), static_cast<std::size_t>(payload.size())));
  } catch (const std::exception&) {
    return refused(FleetRefusal::malformed);
  }
  if (!command.is_object() || !command.contains("id") || !command["id"].is_string())
    return refused(FleetRefusal::malformed);
  const QString id = QString::fromStdString(command["id"].get<std::string>());
  if (!idPattern().match(id).hasMatch()) return refused(FleetRefusal::malformed);
  // The id is sound from here on: the result names it.
  if (!command.contains("sent_at") || !command["sent_at"].is_number_integer()) return refused(FleetRefusal::malformed, id);
  // Comes before the freshness test, so an old command the broker kept is reported as retained,
  // not stale.
  if (retained) return refused(FleetRefusal::retained, id);
  const std::int64_t sentAt = command["sent_at"].get<std::int64_t>();
  // Both ends are inclusive: with nowMs at 1,000,000, a sent_at from 940,000 to 1,060,000 passes
  // and 939,999 is stale.
  if (sentAt < nowMs - kCommandFreshMs || sentAt > nowMs + kCommandFreshMs) return refused(FleetRefusal::stale, id);
  const std::optional<FleetCommand::Kind> kind = kindNamed(name);
  if (!kind) return refused(FleetRefusal::unknownCommand, id);

  FleetCommand parsed{id, sentAt, *kind, 0};
  // id and sent_at are known to be present by now, so for the other kinds a size of 2 proves that
  // no further field came along.
  if (*kind == FleetCommand::Kind::light) {
    const std::variant<int, FleetRefusal> lamp = lampOf(command);
    if (const FleetRefusal* refusal = std::get_if<FleetRefusal>(&lamp)) return refused(*refusal, id);
    parsed.lamp = std::get<int>(lamp);
  } else if (command.size() != 2) {
    return refused(FleetRefusal::malformed, id);
  }
  return parsed;
}

}  // namespace tovak
