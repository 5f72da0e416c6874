#pragma once

// The link to the scale model's lighting controller: one shared object that
// binds the port NAME_PORT names, opens it for writing, fixes the line
// settings and writes lamp commands ("F" + lamp + "C" + state + ";\n").
// Nothing is read back. Every command leaves three log lines: the ports the
// system lists, the command, and the bytes written or "Порт закрыт".
//
// A line that goes down (a failed write, a peer that closed, a port that
// cannot be found, opened or set up) comes back by itself: the port is looked
// up again by name, opened and set up at the next command and every
// kReopenInterval while it is down, never more often, and never while the
// application is inactive. Once it is back, the model is brought to what it
// should show (all off, then the lamps lit since the last all-off, after a
// line feed that ends a command the outage cut short); nothing else of the
// outage is replayed. One log line tells the outage's start and
// one its end.

#include "services/com_port_commands/line_writer.h"
#include "services/com_port_commands/lit_lamps.h"
#include "services/com_port_commands/serial_backend.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tovak {

// Whether a command leaves its three log lines. The kiosk's own idle light
// show sends quietly and says what it sent in one line of its own; every
// command a visitor's touch causes is logged.
enum class CommandLog { Logged, Quiet };

class ComPortCommands {
 public:
  static constexpr int kBaudRate = 9600;
  // A controller reboots, an adapter is plugged in again: seconds. Trying
  // every 2 s brings the lamps back soon after, at no cost to the kiosk.
  static constexpr std::chrono::milliseconds kReopenInterval{2000};

  // Looks the port up by name: a new line each time, unbound when there is
  // no port of the name now. May raise SerialPortError.
  using PortBinder = std::function<std::unique_ptr<SerialBackend>()>;

  // The link to the port `namePort` names (NAME_PORT of the .env), opened and
  // set up (initPort). The root builds one for the whole run, when the
  // lighting holder is first needed. An empty name has no port and never
  // looks for one.
  static std::shared_ptr<ComPortCommands> instance(const QString& namePort);

  // A link to the port named `portName` (for the log) that `bind` looks up;
  // it is not opened until initPort(). With no `bind` there is no port.
  ComPortCommands(QString portName, PortBinder bind);
  ComPortCommands(const ComPortCommands&) = delete;
  ComPortCommands& operator=(const ComPortCommands&) = delete;
  ~ComPortCommands();

  // Binds and opens the port for writing only, applies the line settings,
  // and follows the application's state from now on: closes the port when
  // the application becomes inactive, opens it again when it is resumed.
  // A port that cannot be bound, opened or set up leaves the line down.
  void initPort();

  // Sends "F" + lamp + "C" + state + ";\n" without waiting for the line;
  // what it does not take at once follows, in order (see LineWriter).
  // An error listing the ports reaches the caller as it is. A write the line
  // fails with an operating-system error is logged, takes the line down and
  // raises std::runtime_error("Exception: " + the SerialPortError's text).
  void writeCommandsUpInPort(int state, int lamp, CommandLog log = CommandLog::Logged);
  // Sends "F999C" + state + ";\n": every lamp at once. Fails as above.
  void writeCommandsDisableEnableAllInPort(int state, CommandLog log = CommandLog::Logged);

  // "F" + lamp + "C" + state + ";\n".
  static QString commandText(int state, int lamp);
  // One byte per character code.
  static QByteArray _stringToUint8List(const QString& text);
  // The line settings, in the order they are applied.
  static const std::vector<LineSetting>& lineSettings();

  bool isPortOpen() const;
  // Whether the line is down and waits to be opened again.
  bool isLineDown() const { return downSince_.has_value(); }
  // When the line went down, or came back (or the link was made), in UTC.
  const QDateTime& lineStateSince() const { return lineStateSince_; }
  // What the model should show: the lamps lit since the last all-off, in order.
  const std::vector<int>& litLamps() const { return lit_.lamps(); }
  // For short-lived callers (tovakctl): waits on the event loop until every
  // byte written so far has left this process, the port has closed, or
  // `timeout` has passed. Says whether the port is still open.
  QCoro::Task<bool> drained(std::chrono::milliseconds timeout);

 private:
  void send(int state, int lamp, CommandLog log);
  // Takes a new line from the binder (or keeps the one there is), opens and
  // sets it up; false, with the reason in `why`, when it did not work.
  bool openLine(bool bindAgain, QString& why);
  void onApplicationStateChanged(Qt::ApplicationState state);
  void onLineEvent(SerialBackend::LineEvent event);
  // The line is down since now; logged when it was up until now.
  void lineDown(const QString& why);
  void lineBack();
  // Looks the port up, opens and sets it up again, when an attempt is due.
  void reopenIfDue();
  void reopen();
  void scheduleReopen();
  bool mayReopen() const;
  // Logs the line's last error and takes the line down; gives the general
  // exception that carries `error`.
  std::runtime_error closeAfterFailure(const SerialPortError& error);
  void closePort();
  std::unique_ptr<LineWriter> newWriter();

  const QString portName_;
  const PortBinder bind_;
  std::unique_ptr<SerialBackend> port_;
  std::unique_ptr<LineWriter> writer_;
  LitLamps lit_;
  std::optional<QElapsedTimer> downSince_;
  QDateTime lineStateSince_ = QDateTime::currentDateTimeUtc();
  std::optional<QElapsedTimer> lastAttempt_;
  bool reopening_ = false;  // an attempt waits for its connection
  bool cutCommand_ = false;  // the outage cut a command short on the line
  bool inactive_ = false;
  QTimer reopenTimer_;
  QObject lifecycleListener_;
  QMetaObject::Connection lifecycleConnection_;
  std::optional<Qt::ApplicationState> lastApplicationState_;
};

}  // namespace tovak
