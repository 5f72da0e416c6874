/*
 * Switches lamps from the command line: each command loads the .env, takes the lighting link for
 * the port named there, writes to it and waits for the bytes to leave. The exit status is 0 when
 * the port is still open after that wait, 1 when the .env would not load or the port is closed,
 * and 2 for wrong arguments. The .env is loaded before the arguments are checked, so when both are
 * bad the status is 1.
 */
#include "lamp_commands.h"

#include "env/env.h"
#include "lamps.h"
#include "services/com_port_commands/com_port_commands.h"

#include <QCoro/QCoroTimer>

#include <chrono>
#include <climits>
#include <cstdio>

namespace tovakctl {
namespace {

using namespace std::chrono_literals;
using tovak::ComPortCommands;

// How long the last bytes may take to leave, a connection to be made included.
constexpr auto kDrainTimeout = 10s;
constexpr int kDefaultWalkDelayMs = 500;

int usageError(const char* usage) {
  std::fprintf(stderr, "usage: tovakctl %s\n", usage);
  return 2;
}

void reportClosedPort() {
  std::fprintf(stderr, "tovakctl: the lighting port \"%s\" is closed\n",
               tovak::Env::instance().get(QStringLiteral("NAME_PORT")).toUtf8().constData());
}

// Waits until what was written has left; says so when the port was closed.
QCoro::Task<bool> reached(ComPortCommands& link) {
  // The result becomes the exit status; returning without this wait could end the process with
  // bytes still unsent.
  const bool open = co_await link.drained(kDrainTimeout);
  if (!open) reportClosedPort();
  co_return open;
}

QCoro::Task<int> lamp(QStringList arguments) {
  static constexpr const char* usage = "lamp N on|off [--env FILE]";
  if (!loadKioskEnv()) co_return 1;
  bool isNumber = false;
  const uint number = arguments.value(0).toUInt(&isNumber);
  const QString state = arguments.value(1);
  // A missing argument reads as an empty string, so `lamp` alone fails the number test. The
  // INT_MAX bound protects the cast below: 3000000000 fits a uint but not an int.
  if (arguments.size() != 2 || !isNumber || number > INT_MAX || (state != u"on" && state != u"off"))
    co_return usageError(usage);

  auto link = ComPortCommands::instance(tovak::Env::instance().get(QStringLiteral("NAME_PORT")));
  link->writeCommandsUpInPort(state == u"on" ? 1 : 0, static_cast<int>(number));
  const bool done = co_await reached(*link);
  co_return done ? 0 : 1;
}

QCoro::Task<int> allOff(QStringList arguments) {
  if (!loadKioskEnv()) co_return 1;
  if (!arguments.isEmpty()) co_return usageError("all-off [--env FILE]");

  auto link = ComPortCommands::instance(tovak::Env::instance().get(QStringLiteral("NAME_PORT")));
  link->writeCommandsDisableEnableAllInPort(0);
  const bool done = co_await reached(*link);
  co_return done ? 0 : 1;
}

QCoro::Task<int> walk(QStringList arguments) {
  static constexpr const char* usage = "walk [--delay MS] [--env FILE]";
  if (!loadKioskEnv()) co_return 1;
  int delayMs = kDefaultWalkDelayMs;
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--delay")); at >= 0) {
    bool isNumber = false;
    // With nothing after --delay this reads an empty string and is refused; 0 is accepted.
    delayMs = arguments.value(at + 1).toInt(&isNumber);
    if (!isNumber || delayMs < 0) co_return usageError(usage);
    arguments.remove(at, 2);
  }
  // The option and its value are gone by now, so a second --delay or a stray word is refused here.
  if (!arguments.isEmpty()) co_return usageError(usage);

  auto link = ComPortCommands::instance(tovak::Env::instance().get(QStringLiteral("NAME_PORT")));
  // The walk starts from a dark model, and a closed port is found before any lamp number is
  // printed.
  link->writeCommandsDisableEnableAllInPort(0);
  const bool ready = co_await reached(*link);
  if (!ready) co_return 1;
  // One lamp lit at a time, so the installer sees which one answers.
  for (int number : tovak::model::walkingOrder()) {
    link->writeCommandsDisableEnableAllInPort(0);
    link->writeCommandsUpInPort(1, number);
    std::printf("lamp %d\n", number);
    std::fflush(stdout);
    co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
    // Checked after each pause, so a port that closes midway stops the walk at that lamp.
    if (!link->isPortOpen()) {
      reportClosedPort();
      co_return 1;
    }
  }
  // Without this the last lamp of the walk would stay lit.
  link->writeCommandsDisableEnableAllInPort(0);
  const bool done = co_await reached(*link);
  co_return done ? 0 : 1;
}

}  // namespace

std::vector<Command> lampCommands() {
  return {
      {QStringLiteral("lamp"), QStringLiteral("lamp N on|off"), QStringLiteral("switch one lamp of the scale model"), &lamp},
      {QStringLiteral("all-off"), QStringLiteral("all-off"), QStringLiteral("switch every lamp of the scale model off"),
       &allOff},
      {QStringLiteral("walk"), QStringLiteral("walk [--delay MS]"),
       QStringLiteral("light every floor and apartment lamp in turn"), &walk},
  };
}

}  // namespace tovakctl
