#include "services/com_port_commands/com_port_commands.h"

#include "log/log.h"
#include "services/com_port_commands/bind_port.h"
#include "services/com_port_commands/lamp_numbers.h"
#include "services/com_port_commands/libserialport_backend.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <libserialport.h>

#include <stdexcept>

namespace tovak {

std::shared_ptr<ComPortCommands> ComPortCommands::instance(const QString& namePort) {
  std::unique_ptr<SerialBackend> port;
  try {
    port = bindPort(namePort);
  } catch (const SerialPortError& error) {
    // The system could not even look the port up: the kiosk runs on without
    // its model's lights rather than without its screens.
    logFailure(lcSerial(), error);
    port = std::make_unique<LibSerialPortBackend>();
  }
  auto link = std::make_shared<ComPortCommands>(std::move(port));
  link->initPort();
  return link;
}

ComPortCommands::ComPortCommands(std::unique_ptr<SerialBackend> port) : port_(std::move(port)) {
  Q_ASSERT(port_);
  writer_ = std::make_unique<LineWriter>(*port_, kBaudRate, [this](const SerialPortError& error) {
    // Nobody is waiting for this write: log the exception the way a caller would.
    logFailure(lcSerial(), closeAfterFailure(error));
  });
}

ComPortCommands::~ComPortCommands() = default;

const std::vector<LineSetting>& ComPortCommands::lineSettings() {
  using Kind = LineSetting::Kind;
  static const std::vector<LineSetting> settings{
      {Kind::BaudRate, kBaudRate},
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
  openWithSettings();

  // One listener, however often the port is initialised.
  QObject::disconnect(lifecycleConnection_);
  lastApplicationState_.reset();
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    lifecycleConnection_ =
        QObject::connect(application, &QGuiApplication::applicationStateChanged, &lifecycleListener_,
                         [this](Qt::ApplicationState state) { onApplicationStateChanged(state); });
}

void ComPortCommands::openWithSettings() {
  try {
    port_->open();
    port_->configure(lineSettings());
    settingsPending_ = false;
    settingsFailureLogged_ = false;
  } catch (const SerialPortError& error) {
    // A line without its settings would garble the commands: keep it closed
    // and try again later, without a log line per attempt.
    settingsPending_ = true;
    if (!std::exchange(settingsFailureLogged_, true)) logFailure(lcSerial(), error);
    closePort();
  }
}

void ComPortCommands::onApplicationStateChanged(Qt::ApplicationState state) {
  const std::optional<Qt::ApplicationState> previous = std::exchange(lastApplicationState_, state);
  if (state == Qt::ApplicationInactive && (!previous || *previous == Qt::ApplicationActive)) {
    closePort();
  } else if (state == Qt::ApplicationActive) {
    if (settingsPending_) {
      openWithSettings();
    } else {
      try {
        // The line settings are not applied again.
        port_->open();
      } catch (const SerialPortError& error) {
        qCWarning(lcSerial).noquote() << error.text();
      }
    }
    writer_->resume();
  }
}

void ComPortCommands::writeCommandsUpInPort(int state, int lamp) {
  send(QStringLiteral("F%1C%2;\n").arg(lamp).arg(state));
}

void ComPortCommands::writeCommandsDisableEnableAllInPort(int state) {
  send(QStringLiteral("F%1C%2;\n").arg(lamps::kAllLamps).arg(state));
}

QByteArray ComPortCommands::_stringToUint8List(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (QChar character : text) bytes.append(static_cast<char>(character.unicode() & 0xFF));
  return bytes;
}

void ComPortCommands::send(const QString& command) {
  if (settingsPending_) openWithSettings();
  // Listing the ports is outside the protection below: its error reaches the
  // caller as it is, before anything is written.
  const QStringList ports = port_->availablePorts();
  qCInfo(lcSerial).noquote() << "AvailablePort [" + ports.join(QStringLiteral(", ")) + "]";
  qCInfo(lcSerial).noquote() << "Command " + command;
  try {
    if (port_->isOpen()) {
      const int written = writer_->write(_stringToUint8List(command));
      qCInfo(lcSerial).noquote() << "Write Bytes: " + QString::number(written);
    } else {
      qCInfo(lcSerial).noquote() << QStringLiteral("Порт закрыт");
    }
  } catch (const SerialPortError& error) {
    throw closeAfterFailure(error);
  }
}

std::runtime_error ComPortCommands::closeAfterFailure(const SerialPortError& error) {
  qCWarning(lcSerial).noquote() << port_->lastError().text();
  closePort();
  return std::runtime_error("Exception: " + std::string(error.what()));
}

void ComPortCommands::closePort() {
  try {
    port_->close();
  } catch (const SerialPortError& error) {
    qCWarning(lcSerial).noquote() << error.text();
  }
}

bool ComPortCommands::isPortOpen() const {
  try {
    return port_->isOpen();
  } catch (const SerialPortError&) {
    return false;
  }
}

QCoro::Task<bool> ComPortCommands::drained(std::chrono::milliseconds timeout) {
  const QDeadlineTimer deadline(timeout);
  auto pending = [this] {
    try {
      return port_->isOpen() && (writer_->queuedBytes() > 0 || port_->outputWaiting() > 0);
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
