#pragma once

// Writes to the line in order without ever waiting for it. What a
// non-blocking write does not take stays queued and goes out, still in
// order, as the line takes it: the queue is retried from the event loop
// after the time the line needs to send that many bytes. A command handed
// over while bytes are queued waits behind them, so a controller never gets
// a command cut short or overtaken.

#include "services/com_port_commands/serial_backend.h"

#include <QByteArray>
#include <QTimer>

#include <chrono>
#include <functional>

namespace tovak {

class LineWriter {
 public:
  // Called when a retry from the event loop meets a serial-port error; the
  // queued bytes stay until resume() or clear().
  using FailureHandler = std::function<void(const SerialPortError&)>;

  LineWriter(SerialBackend& line, int baudRate, FailureHandler onFailure);

  // How many of `bytes` the line took now: all, some (the rest follows), 0
  // when they wait behind earlier bytes, or the line's plain negative result
  // (nothing queued). Raises the line's SerialPortError.
  int write(const QByteArray& bytes);
  // Goes on with the queued bytes, after the port was opened again.
  void resume();
  // Drops what is still queued: the line it was meant for went away. Says
  // whether the line had taken part of a command without its end, which the
  // controller still holds.
  bool clear();
  qsizetype queuedBytes() const { return queued_.size(); }

  // The pause before the next try: the time the line needs to send `bytes`
  // (ten bits each at `baudRate`), at least a millisecond.
  static std::chrono::milliseconds retryDelay(qsizetype bytes, int baudRate);

 private:
  void writeQueued();
  void retry();
  // Takes note of what the line took of `bytes`.
  void took(QByteArrayView bytes, int taken);

  SerialBackend& line_;
  int baudRate_;
  FailureHandler onFailure_;
  QByteArray queued_;
  QTimer retryTimer_;
  bool midCommand_ = false;  // the last byte the line took was not a command's end
};

}  // namespace tovak
