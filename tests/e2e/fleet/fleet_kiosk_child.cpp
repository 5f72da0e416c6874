// The kiosk's own fleet code in a process of its own, for the tests of the
// head office's tools: a small window, the lighting line NAME_PORT names, a
// visit log (VISIT_LOG) that gets a row every --pace milliseconds (until
// SIGUSR1), and the fleet on the keys of the .env given. It runs until it is
// killed, or ends cleanly at SIGTERM.
//
//   fleet_kiosk_child ENV_FILE [--pace MS]

#include "env/env.h"
#include "scope/service_scope.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "services/fleet/fleet.h"
#include "services/visit_log/visit_log.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTimer>

#include "support/event_loop.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
int stopPipe[2] = {-1, -1};
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() < 2) return 2;
  const int pace = arguments.indexOf(QStringLiteral("--pace")) > 0
                       ? arguments.value(arguments.indexOf(QStringLiteral("--pace")) + 1).toInt()
                       : 0;
  tovak::test::await(tovak::Env::instance().load(arguments.at(1)));
  std::optional<tovak::FleetConfig> config = tovak::FleetConfig::fromEnvLogged();
  if (!config) return 1;

  QQuickWindow window;
  window.setColor(Qt::darkBlue);
  window.resize(320, 180);
  window.show();
  tovak::ServiceScope scope;
  const QString namePort = tovak::Env::instance().get(QStringLiteral("NAME_PORT"));
  scope.provide<tovak::WritePortCommandCubit>([namePort](tovak::ServiceScope&) {
    return std::make_shared<tovak::WritePortCommandCubit>(tovak::ComPortCommands::instance(namePort));
  });
  std::shared_ptr<tovak::VisitLog> visitLog = tovak::VisitLog::fromEnv();

  tovak::Fleet::Parts parts;
  parts.window = &window;
  parts.health = [] {
    tovak::FleetHealthFacts facts;
    facts.version = QStringLiteral("test");
    facts.route = QStringLiteral("MainRoute");
    return facts;
  };
  parts.lighting = [&scope]() -> tovak::WritePortCommandCubit& { return *scope.get<tovak::WritePortCommandCubit>(); };
  parts.visitLog = visitLog;
  tovak::Fleet fleet(std::move(*config), std::move(parts));
  fleet.start();
  fleet.ready();

  QTimer visitor;
  if (visitLog && pace > 0) {
    QObject::connect(&visitor, &QTimer::timeout, [&] { visitLog->listOpened(); });
    visitor.start(pace);
  }
  // SIGUSR1: the visitor leaves (no more rows); SIGTERM: a clean end.
  if (::pipe2(stopPipe, O_CLOEXEC) == 0) {
    std::signal(SIGUSR1, [](int) { (void)!::write(stopPipe[1], "v", 1); });
    std::signal(SIGTERM, [](int) { (void)!::write(stopPipe[1], "t", 1); });
    auto* notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [&] {
      char what = 0;
      if (::read(stopPipe[0], &what, 1) != 1) return;
      visitor.stop();
      if (what == 't') QCoreApplication::quit();
    });
  }
  std::printf("started\n");
  std::fflush(stdout);
  const int status = application.exec();
  fleet.finish();
  return status;
}
