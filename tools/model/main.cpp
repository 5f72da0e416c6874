// tovak-model: the virtual scale model. It stands where the lighting
// controller would, on a TCP port (NAME_PORT "socket://HOST:PORT"), switches
// its lamps by the commands it receives, prints every change on standard
// output ("lamp 1007 on", "all off") and, when there is a display, shows the
// building's sections, floors and apartments lit or dark.

#include "board_view.h"
#include "model_server.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

void printLine(std::FILE* stream, const QString& line) {
  std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stream);
  // Flushed line by line, so a program reading the output through a pipe sees each change at once.
  std::fflush(stream);
}

bool hasDisplay() { return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("QT_QPA_PLATFORM"); }

// Reads argv directly because the answer decides which application class to create, and that must
// exist before the parser processes the arguments.
bool wantsWindow(int argc, char** argv) {
  for (int index = 1; index < argc; ++index)
    if (qstrcmp(argv[index], "--headless") == 0) return false;
  return hasDisplay();
}

}  // namespace

int main(int argc, char** argv) {
  const bool window = wantsWindow(argc, argv);
  // A QGuiApplication needs a display platform to start; the plain core application lets the model
  // run without one.
  std::unique_ptr<QCoreApplication> application =
      window ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tovak-model"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The virtual scale model: takes lamp commands on a TCP port."));
  parser.addHelpOption();
  const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port to listen on (0: any free port)."),
                                      QStringLiteral("N"), QStringLiteral("8766"));
  const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Address to listen on."),
                                      QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
  // Already acted on by wantsWindow; it is declared here so that the parser accepts it and lists
  // it in the help.
  const QCommandLineOption headlessOption(QStringLiteral("headless"), QStringLiteral("Show no window."));
  parser.addOptions({portOption, hostOption, headlessOption});
  parser.process(*application);

  bool portIsNumber = false;
  const uint port = parser.value(portOption).toUInt(&portIsNumber);
  const QHostAddress address(parser.value(hostOption));
  // The range is checked before the cast to quint16, which would turn 65536 into 0. QHostAddress
  // parses literal addresses only, so a host name ends up null and is refused here.
  if (!portIsNumber || port > 65535 || address.isNull()) {
    printLine(stderr, QStringLiteral("tovak-model: --port takes 0 to 65535 and --host an IP address"));
    return 2;
  }

  tovak::model::ModelServer server([](const QString& line) { printLine(stdout, line); },
                                   [](const QString& line) { printLine(stderr, line); });
  if (!server.listen(address, static_cast<quint16>(port))) {
    printLine(stderr, QStringLiteral("tovak-model: cannot listen on %1:%2: %3")
                          .arg(address.toString())
                          .arg(port)
                          .arg(server.errorString()));
    return 1;
  }
  // The port is asked of the server, because with --port 0 the option does not tell which one was
  // picked.
  printLine(stdout, QStringLiteral("listening on %1:%2").arg(address.toString()).arg(server.port()));

  // Declared after the server, so it is destroyed first: the window keeps a reference to the
  // server's board.
  std::unique_ptr<tovak::model::BoardWindow> view;
  if (window) {
    view = std::make_unique<tovak::model::BoardWindow>(server.board());
    view->setTitle(QStringLiteral("tovak-model — socket://%1:%2").arg(address.toString()).arg(server.port()));
    // update() only schedules a repaint, so several changes in quick succession can share one.
    // With the window as context object, the connection ends when the window is destroyed.
    QObject::connect(&server, &tovak::model::ModelServer::boardChanged, view.get(), [&view] { view->update(); });
    view->show();
  }
  return application->exec();
}
