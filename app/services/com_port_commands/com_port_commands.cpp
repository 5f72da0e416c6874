#include "services/com_port_commands/com_port_commands.h"

#include "log/log.h"
#include "services/com_port_commands/bind_port.h"
#include "services/com_port_commands/lamp_numbers.h"
#include "services/com_port_commands/libserialport_backend.h"

#include <QDeadlineTimer>
#include <QGuiApplication>

#include <QCoro/QCoroTimer>


#include <algorithm>
#include <stdexcept>

namespace tovak {

std::shared_ptr<ComPortCommands> ComPortCommands::instance(const QString& namePort) {
  PortBinder bind;
  if (canBindPort(namePort)) bind = [namePort] { return bindPort(namePort); };
  auto link = std::make_shared<ComPortCommands>(namePort, std::move(bind));
  link->initPort();
  return link;
}

ComPortCommands::ComPortCommands(QString portName, PortBinder bind)
    : portName_(std::move(portName)), bind_(std::move(bind)), port_(std::make_unique<LibSerialPortBackend>()) {
  writer_ = newWriter();
  reopenTimer_.setSingleShot(true);
  QObject::connect(&reopenTimer_, &QTimer::timeout, &lifecycleListener_, [this] { reopen(); });
}

ComPortCommands::~ComPortCommands() = default;

std::unique_ptr<LineWriter> ComPortCommands::newWriter() {
  return std::make_unique<LineWriter>(*port_, kBaudRate, [this](const SerialPortError& error) {
    // Nobody is waiting for this write: log the exception the way a caller would.
    logFailure(lcSerial(), closeAfterFailure(error));
  });
}

const std::vector<LineSetting>& ComPortCommands::lineSettings() {
  static const std::vector<LineSetting> settings{
      BaudRate{kBaudRate}, DataBits{8}, Parity::None, StopBits{1}, XonXoff::Disabled,
      Rts::On,             Cts::Ignore, Dsr::Ignore,  Dtr::On,
  };
  return settings;
}

void ComPortCommands::initPort() {
  if (bind_) {
    QString why;
    if (!openLine(true, why)) lineDown(why);
  }

  // One listener, however often the port is initialised.
  QObject::disconnect(lifecycleConnection_);
  lastApplicationState_.reset();
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    lifecycleConnection_ =
        QObject::connect(application, &QGuiApplication::applicationStateChanged, &lifecycleListener_,
                         [this](Qt::ApplicationState state) { onApplicationStateChanged(state); });
}

bool ComPortCommands::openLine(bool bindAgain, QString& why) {
  try {
    if (bindAgain) {
      // A re-plugged adapter is a new device: look it up by name again.
      std::unique_ptr<SerialBackend> fresh = bind_();
      writer_.reset();  // it writes to the line that goes now
      port_ = std::move(fresh);
      writer_ = newWriter();
      port_->onEvent([this](SerialBackend::LineEvent event) { onLineEvent(event); });
    }
    if (!port_->isBound()) {
      why = QStringLiteral("no such port");
      return false;
    }
    if (!port_->open()) {
      why = port_->lastError().text();
      closePort();
      return false;
    }
    // Applied on every open: an adapter plugged in again has the system's defaults.
    port_->configure(lineSettings());
    return true;
  } catch (const SerialPortError& error) {
    // A line without its settings would garble the commands: keep it closed.
    why = error.text();
    closePort();
    return false;
  }
}

void ComPortCommands::onApplicationStateChanged(Qt::ApplicationState state) {
  const std::optional<Qt::ApplicationState> previous = std::exchange(lastApplicationState_, state);
  if (state == Qt::ApplicationInactive && (!previous || *previous == Qt::ApplicationActive)) {
    inactive_ = true;
    reopenTimer_.stop();
    reopening_ = false;
    closePort();
  } else if (state == Qt::ApplicationActive) {
    inactive_ = false;
    if (isLineDown()) {
      reopen();
    } else {
      try {
        // The line settings are not applied again.
        if (bind_ && !port_->open()) lineDown(port_->lastError().text());
      } catch (const SerialPortError& error) {
        qCWarning(lcSerial).noquote() << error.text();
        lineDown(error.text());
      }
    }
    writer_->resume();
  }
}

void ComPortCommands::onLineEvent(SerialBackend::LineEvent event) {
  if (event == SerialBackend::LineEvent::Up) {
    if (reopening_) lineBack();
    return;
  }
  if (reopening_) {
    // The attempt found nobody: the next one follows at its pace.
    reopening_ = false;
    scheduleReopen();
    return;
  }
  if (!isLineDown()) lineDown(port_->lastError().text());
}

void ComPortCommands::lineDown(const QString& why) {
  closePort();
  // Whatever the line had not yet written belongs to a model that is gone.
  if (writer_->clear()) cutCommand_ = true;
  reopening_ = false;
  if (!bind_) return;
  if (!downSince_) {
    downSince_.emplace();
    downSince_->start();
    lineStateSince_ = QDateTime::currentDateTimeUtc();
    logFailure(lcSerial(), QStringLiteral("lamp line %1 is down: %2; it is opened again every %3 s")
                               .arg(portName_, why)
                               .arg(std::chrono::duration<double>(kReopenInterval).count()));
  }
  scheduleReopen();
}

void ComPortCommands::lineBack() {
  reopening_ = false;
  reopenTimer_.stop();
  const double seconds = static_cast<double>(downSince_ ? downSince_->elapsed() : 0) / 1000;
  downSince_.reset();
  lineStateSince_ = QDateTime::currentDateTimeUtc();
  QStringList lit;
  for (const int lamp : lit_.lamps()) lit << QString::number(lamp);
  qCInfo(lcSerial).noquote() << QStringLiteral("lamp line %1 is back after %2 s; the model is set again: all off, then on: [%3]")
                                    .arg(portName_)
                                    .arg(seconds, 0, 'f', 1)
                                    .arg(lit.join(QStringLiteral(", ")));
  // One burst, with no new delay: the model shows again what the screen
  // shows. A command cut short is ended first, so that the controller drops
  // it as malformed rather than the all-off glued to it.
  QByteArray burst = std::exchange(cutCommand_, false) ? QByteArray("\n") : QByteArray();
  burst += _stringToUint8List(commandText(0, lamps::kAllLamps));
  for (const int lamp : lit_.lamps()) burst += _stringToUint8List(commandText(1, lamp));
  try {
    writer_->write(burst);
  } catch (const SerialPortError& error) {
    lineDown(error.text());
  }
}

bool ComPortCommands::mayReopen() const { return bind_ && isLineDown() && !inactive_; }

void ComPortCommands::scheduleReopen() {
  if (!mayReopen() || reopening_) {
    reopenTimer_.stop();
    return;
  }
  const qint64 sinceAttempt = lastAttempt_ ? lastAttempt_->elapsed() : 0;
  reopenTimer_.start(std::max<qint64>(0, kReopenInterval.count() - sinceAttempt));
}

void ComPortCommands::reopenIfDue() {
  if (!mayReopen() || reopening_) return;
  if (lastAttempt_ && lastAttempt_->elapsed() < kReopenInterval.count()) return;
  reopen();
}

void ComPortCommands::reopen() {
  reopenTimer_.stop();
  if (!mayReopen()) return;
  lastAttempt_.emplace();
  lastAttempt_->start();
  QString why;
  if (!openLine(true, why)) {
    scheduleReopen();
    return;
  }
  if (port_->isComingUp()) {
    reopening_ = true;
    return;
  }
  lineBack();
}

QString ComPortCommands::commandText(int state, int lamp) { return QStringLiteral("F%1C%2;\n").arg(lamp).arg(state); }

void ComPortCommands::writeCommandsUpInPort(int state, int lamp, CommandLog log) { send(state, lamp, log); }

void ComPortCommands::writeCommandsDisableEnableAllInPort(int state, CommandLog log) {
  send(state, lamps::kAllLamps, log);
}

QByteArray ComPortCommands::_stringToUint8List(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (QChar character : text) bytes.append(static_cast<char>(character.unicode() & 0xFF));
  return bytes;
}

void ComPortCommands::send(int state, int lamp, CommandLog log) {
  const QString command = commandText(state, lamp);
  const bool logged = log == CommandLog::Logged;
  // Before the command is noted: the line comes back with what the model
  // showed until now, and the command follows.
  reopenIfDue();
  lit_.note(state, lamp);
  // Listing the ports is outside the protection below: its error reaches the
  // caller as it is, before anything is written.
  if (logged) {
    const QStringList ports = port_->availablePorts();
    qCInfo(lcSerial).noquote() << "AvailablePort [" + ports.join(QStringLiteral(", ")) + "]";
    qCInfo(lcSerial).noquote() << "Command " + command;
  }
  try {
    if (!isLineDown() && port_->isOpen()) {
      const int written = writer_->write(_stringToUint8List(command));
      if (logged) qCInfo(lcSerial).noquote() << "Write Bytes: " + QString::number(written);
    } else if (logged) {
      qCInfo(lcSerial).noquote() << QStringLiteral("Порт закрыт");
    }
  } catch (const SerialPortError& error) {
    throw closeAfterFailure(error);
  }
}

std::runtime_error ComPortCommands::closeAfterFailure(const SerialPortError& error) {
  qCWarning(lcSerial).noquote() << port_->lastError().text();
  lineDown(error.text());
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
  if (isLineDown()) return false;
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
      return isPortOpen() && (writer_->queuedBytes() > 0 || port_->outputWaiting() > 0);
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
