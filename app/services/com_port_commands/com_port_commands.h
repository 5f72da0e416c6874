#pragma once

// The link to the scale model's lighting controller: one shared object that
// binds the port NAME_PORT names, opens it for writing, fixes the line
// settings and writes lamp commands ("F" + lamp + "C" + state + ";\n").
// Nothing is read back. Every command leaves three log lines: the ports the
// system lists, the command, and the bytes written or "Порт закрыт".

#include "services/com_port_commands/line_writer.h"
#include "services/com_port_commands/serial_backend.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tovak {

class ComPortCommands {
 public:
  static constexpr int kBaudRate = 9600;

  // The link to the port `namePort` names (NAME_PORT of the .env), opened and
  // set up (initPort). The root builds one for the whole run, when the
  // lighting holder is first needed.
  static std::shared_ptr<ComPortCommands> instance(const QString& namePort);

  // A link on `port` (never null); it is not opened until initPort().
  explicit ComPortCommands(std::unique_ptr<SerialBackend> port);
  ComPortCommands(const ComPortCommands&) = delete;
  ComPortCommands& operator=(const ComPortCommands&) = delete;
  ~ComPortCommands();

  // Opens the port for writing only (the outcome is not checked), applies the
  // line settings, and follows the application's state from now on: closes
  // the port when the application becomes inactive, opens it again when it
  // is resumed. Settings the line refuses are logged once and the port stays
  // closed; they are tried again (open and settings) before the next command
  // and on the next resume, until they take.
  void initPort();

  // Sends "F" + lamp + "C" + state + ";\n" without waiting for the line;
  // what it does not take at once follows, in order (see LineWriter).
  // An error listing the ports reaches the caller as it is. A write the line
  // fails with an operating-system error is logged, closes the port and
  // raises std::runtime_error("Exception: " + the SerialPortError's text).
  void writeCommandsUpInPort(int state, int lamp);
  // Sends "F999C" + state + ";\n": every lamp at once. Fails as above.
  void writeCommandsDisableEnableAllInPort(int state);

  // One byte per character code.
  static QByteArray _stringToUint8List(const QString& text);
  // The line settings, in the order they are applied.
  static const std::vector<LineSetting>& lineSettings();

  bool isPortOpen() const;
  // Whether the line settings were refused and are still to be applied.
  bool settingsPending() const { return settingsPending_; }
  // For short-lived callers (tovakctl): waits on the event loop until every
  // byte written so far has left this process, the port has closed, or
  // `timeout` has passed. Says whether the port is still open.
  QCoro::Task<bool> drained(std::chrono::milliseconds timeout);

 private:
  void send(const QString& command);
  // Opens the port and applies the line settings; on a refusal, logs it (the
  // first time only) and leaves the port closed with the settings pending.
  void openWithSettings();
  void onApplicationStateChanged(Qt::ApplicationState state);
  // Logs the line's last error and closes the port; gives the general
  // exception that carries `error`.
  std::runtime_error closeAfterFailure(const SerialPortError& error);
  void closePort();

  std::unique_ptr<SerialBackend> port_;
  std::unique_ptr<LineWriter> writer_;
  bool settingsPending_ = false;
  bool settingsFailureLogged_ = false;
  QObject lifecycleListener_;
  QMetaObject::Connection lifecycleConnection_;
  std::optional<Qt::ApplicationState> lastApplicationState_;
};

}  // namespace tovak
