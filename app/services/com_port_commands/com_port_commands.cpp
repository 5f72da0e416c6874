#include "services/com_port_commands/com_port_commands.h"

#include "env/env.h"
#include "log/log.h"
#include "services/com_port_commands/bind_port.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <libserialport.h>

#include <stdexcept>

namespace tovak {

std::shared_ptr<ComPortCommands> ComPortCommands::instance() {
  // Never destroyed: the port stays as it is until the process ends.
  static std::shared_ptr<ComPortCommands>* shared = nullptr;
  auto port = bindPort(Env::instance().get(QStringLiteral("NAME_PORT")));
  if (shared)
    (*shared)->bind(std::move(port));
  else
    shared = new std::shared_ptr<ComPortCommands>(std::make_shared<ComPortCommands>(std::move(port)));
  (*shared)->initPort();
  return *shared;
}

ComPortCommands::ComPortCommands(std::unique_ptr<SerialBackend> port) { bind(std::move(port)); }

ComPortCommands::~ComPortCommands() = default;

void ComPortCommands::bind(std::unique_ptr<SerialBackend> port) {
  Q_ASSERT(port);
  _writer.reset();
  _port = std::move(port);
  _writer = std::make_unique<LineWriter>(*_port, baudRate, [this](const SerialPortError& error) {
    // Nobody is waiting for this write: log the exception the way a caller would.
    const std::runtime_error raised = _closeAfterFailure(error);
    logFailure(lcSerial(), raised);
  });
}

const std::vector<LineSetting>& ComPortCommands::lineSettings() {
  using Kind = LineSetting::Kind;
  static const std::vector<LineSetting> settings{
      {Kind::BaudRate, baudRate},
      {Kind::DataBits, 8},
      {Kind::Parity, SP_PARITY_NONE},
      {Kind::StopBits, 1},
      {Kind::XonXoff, SP_XONXOFF_DISABLED},
      {Kind::Rts, SP_RTS_ON},
      {Kind::Cts, SP_CTS_IGNORE},
      {Kind::Dsr, SP_DSR_IGNORE},
      {Kind::Dtr, SP_DTR_ON},
  };
  return settings;
}

void ComPortCommands::initPort() {
  _port->open();
  _port->configure(lineSettings());

  // One listener, however often the port is initialised.
  QObject::disconnect(_lifecycleConnection);
  _lastApplicationState.reset();
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    _lifecycleConnection =
        QObject::connect(application, &QGuiApplication::applicationStateChanged, &_lifecycleListener,
                         [this](Qt::ApplicationState state) { _onApplicationStateChanged(state); });
}

void ComPortCommands::_onApplicationStateChanged(Qt::ApplicationState state) {
  const std::optional<Qt::ApplicationState> previous = std::exchange(_lastApplicationState, state);
  if (state == Qt::ApplicationInactive && (!previous || *previous == Qt::ApplicationActive)) {
    _closePort();
  } else if (state == Qt::ApplicationActive) {
    try {
      // The line settings are not applied again.
      _port->open();
      _writer->resume();
    } catch (const SerialPortError& error) {
      qCWarning(lcSerial).noquote() << error.text();
    }
  }
}

void ComPortCommands::writeCommandsUpInPort(int state, int lamp) {
  _send(QStringLiteral("F%1C%2;\n").arg(lamp).arg(state));
}

void ComPortCommands::writeCommandsDisableEnableAllInPort(int state) {
  _send(QStringLiteral("F%1C%2;\n").arg(allLamps).arg(state));
}

QByteArray ComPortCommands::_stringToUint8List(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (QChar character : text) bytes.append(static_cast<char>(character.unicode() & 0xFF));
  return bytes;
}

void ComPortCommands::_send(const QString& command) {
  // Listing the ports is outside the protection below: its error reaches the
  // caller as it is, before anything is written.
  const QStringList ports = _port->availablePorts();
  qCInfo(lcSerial).noquote() << "AvailablePort [" + ports.join(QStringLiteral(", ")) + "]";
  qCInfo(lcSerial).noquote() << "Command " + command;
  try {
    if (_port->isOpen()) {
      const int written = _writer->write(_stringToUint8List(command));
      qCInfo(lcSerial).noquote() << "Write Bytes: " + QString::number(written);
    } else {
      qCInfo(lcSerial).noquote() << QStringLiteral("Порт закрыт");
    }
  } catch (const SerialPortError& error) {
    throw _closeAfterFailure(error);
  }
}

std::runtime_error ComPortCommands::_closeAfterFailure(const SerialPortError& error) {
  qCWarning(lcSerial).noquote() << _port->lastError().text();
  _closePort();
  return std::runtime_error("Exception: " + std::string(error.what()));
}

void ComPortCommands::_closePort() {
  try {
    _port->close();
  } catch (const SerialPortError& error) {
    qCWarning(lcSerial).noquote() << error.text();
  }
}

bool ComPortCommands::isPortOpen() const {
  try {
    return _port->isOpen();
  } catch (const SerialPortError&) {
    return false;
  }
}

QCoro::Task<bool> ComPortCommands::drained(std::chrono::milliseconds timeout) {
  const QDeadlineTimer deadline(timeout);
  auto pending = [this] {
    try {
      return _port->isOpen() && (_writer->queuedBytes() > 0 || _port->outputWaiting() > 0);
    } catch (const SerialPortError&) {
      return false;
    }
  };
  while (pending() && !deadline.hasExpired()) {
    QTimer pause;
    pause.setSingleShot(true);
    pause.start(std::chrono::milliseconds(5));
    co_await pause;
  }
  co_return isPortOpen();
}

}  // namespace tovak
