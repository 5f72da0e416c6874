// tovakctl: the staff's and installers' command line. It runs the kiosk's own
// code (repositories, serial link) with the kiosk's own configuration.

#include "command.h"
#include "fleet/fleet_commands.h"
#include "hours_command.h"
#include "lamp_commands.h"
#include "plan_command.h"
#include "plans_command.h"
#include "server_command.h"
#include "stats_command.h"
#include "support/await.h"

#include <QCoreApplication>

#include <cstdio>
#include <vector>

namespace tovakctl {
namespace {

// The order here is the order of the usage listing. Names are matched from first to last, so of
// two commands with the same name only the earlier would run.
std::vector<Command> commands() {
  std::vector<Command> all;
  const auto add = [&all](const std::vector<Command>& family) { all.insert(all.end(), family.begin(), family.end()); };
  all.push_back(serverCommand());
  add(lampCommands());
  all.push_back(planCommand());
  all.push_back(plansCommand());
  all.push_back(statsCommand());
  all.push_back(hoursCommand());
  all.push_back(fleetCommand());
  return all;
}

int usage(const std::vector<Command>& all) {
  std::fprintf(stderr, "usage: tovakctl [--env FILE] COMMAND [ARGUMENTS]\n\ncommands:\n");
  for (const Command& command : all)
    std::fprintf(stderr, "  %-34s %s\n", command.usage.toUtf8().constData(), command.summary.toUtf8().constData());
  return 2;
}

}  // namespace
}  // namespace tovakctl

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QStringList arguments = application.arguments().mid(1);
  const auto all = tovakctl::commands();
  // --env FILE may stand anywhere, before the command's name or among its arguments.
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--env")); at >= 0) {
    if (at + 1 >= arguments.size()) {
      std::fprintf(stderr, "tovakctl: --env needs a file\n");
      return 2;
    }
    // The path is only kept here; the file is read when a command calls loadKioskEnv. Both words
    // are then removed, so `lamp 3 on --env FILE` reaches its command as `3 on`. A second --env
    // would stay among the arguments for the command to judge.
    tovakctl::useEnvFile(arguments.at(at + 1));
    arguments.remove(at, 2);
  }
  if (arguments.isEmpty()) return tovakctl::usage(all);
  const QString name = arguments.takeFirst();
  for (const tovakctl::Command& command : all) {
    if (command.name != name) continue;
    try {
      // An exception that leaves a command ends here as one line on standard error and status 1.
      return tovakctl::awaitTask(command.run(arguments));
    } catch (const std::exception& error) {
      std::fprintf(stderr, "tovakctl %s: %s\n", name.toUtf8().constData(), error.what());
      return 1;
    }
  }
  // No command has this name, so the listing is shown and the status is 2, as for wrong arguments.
  return tovakctl::usage(all);
}
