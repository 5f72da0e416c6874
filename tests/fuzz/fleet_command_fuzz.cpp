// The fleet's command parser on any payload, under any command name the
// broker's topic could carry: no crash, and whatever it accepts is whole
// (a sound id, a fresh `sent_at`, a lamp the model has).

#include "services/fleet/fleet_command.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the name and whether the broker kept the message.
  static const char* const names[] = {"light", "all-off", "screenshot", "health", "reboot", ""};
  const QString name = QString::fromLatin1(names[data[0] % 6]);
  const bool retained = data[0] & 0x80;
  const QByteArray payload(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  constexpr std::int64_t now = 1'765'000'000'000;
  const auto parsed = tovak::parseFleetCommand(name, payload, retained, now);
  if (const auto* command = std::get_if<tovak::FleetCommand>(&parsed)) {
    static const QRegularExpression id(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    if (retained || !id.match(command->id).hasMatch()) __builtin_trap();
    if (command->sentAtMs < now - tovak::kCommandFreshMs || command->sentAtMs > now + tovak::kCommandFreshMs)
      __builtin_trap();
    const int lamp = command->lamp;
    const bool apartment = lamp >= 1 && lamp <= 998;
    const bool floor = (lamp / 1000 == 1 || lamp / 1000 == 2) && lamp % 1000 >= 2 && lamp % 1000 <= 16;
    if (command->kind == tovak::FleetCommand::Kind::light && !apartment && !floor) __builtin_trap();
  }
  return 0;
}
