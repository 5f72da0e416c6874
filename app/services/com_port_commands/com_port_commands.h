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
  static constexpr int baudRate = 9600;
  static constexpr int allLamps = 999;

  // The shared link, bound anew to the port NAME_PORT names and initialised.
  // Errors of the port lookup or of the line settings reach the caller.
  static std::shared_ptr<ComPortCommands> instance();

  // A link on `port` (never null); it is not opened until initPort().
  explicit ComPortCommands(std::unique_ptr<SerialBackend> port);
  ComPortCommands(const ComPortCommands&) = delete;
  ComPortCommands& operator=(const ComPortCommands&) = delete;
  ~ComPortCommands();

  // Replaces the bound port; what the old one still had queued is dropped.
  void bind(std::unique_ptr<SerialBackend> port);

  // Opens the port for writing only (the outcome is not checked), applies the
  // line settings, and follows the application's state from now on: closes
  // the port when the application becomes inactive, opens it again when it
  // is resumed.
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
  // For short-lived callers (tovakctl): waits on the event loop until every
  // byte written so far has left this process, the port has closed, or
  // `timeout` has passed. Says whether the port is still open.
  QCoro::Task<bool> drained(std::chrono::milliseconds timeout);

 private:
  void _send(const QString& command);
  void _onApplicationStateChanged(Qt::ApplicationState state);
  // Logs the line's last error and closes the port; gives the general
  // exception that carries `error`.
  std::runtime_error _closeAfterFailure(const SerialPortError& error);
  void _closePort();

  std::unique_ptr<SerialBackend> _port;
  std::unique_ptr<LineWriter> _writer;
  QObject _lifecycleListener;
  QMetaObject::Connection _lifecycleConnection;
  std::optional<Qt::ApplicationState> _lastApplicationState;
};

}  // namespace tovak
