#pragma once

// The lighting line over TCP, as serial device servers expose a controller:
// NAME_PORT "socket://HOST:PORT". The same bytes go out as on a serial line.
// Opening connects; a command written while the connection is being made is
// kept and sent once it stands. A connection not made within
// kConnectTimeout is given up. Nobody listening, or the peer going away,
// leaves the port closed and is told as a Lost event.

#include "services/com_port_commands/serial_backend.h"

#include <QTcpSocket>
#include <QTimer>

#include <chrono>

namespace tovak {

class SocketBackend final : public SerialBackend {
 public:
  static constexpr QStringView scheme = u"socket://";
  // A device server on the sales office's network answers within
  // milliseconds; one that drops the connection request silently would
  // otherwise keep the line "connecting" for the system's two minutes.
  static constexpr std::chrono::milliseconds kConnectTimeout{5000};

  // `name` is "socket://HOST:PORT"; any other form leaves the backend unbound.
  explicit SocketBackend(const QString& name);
  ~SocketBackend() override;

  bool isBound() const override { return port_ != 0; }

  QStringList availablePorts() override;
  bool open() override;
  // A device server keeps its own line settings; there is nothing to apply here.
  void configure(const std::vector<LineSetting>& settings) override;
  bool isOpen() override;
  bool isComingUp() override;
  void onEvent(std::function<void(LineEvent)> handler) override { onEvent_ = std::move(handler); }
  int nonblockingWrite(QByteArrayView bytes) override;
  int outputWaiting() override;
  void close() override;
  SerialPortError lastError() override;

 private:
  void onStateChanged(QAbstractSocket::SocketState state);

  QTcpSocket socket_;
  QTimer connectTimer_;
  QByteArray untilConnected_;
  QString host_;
  quint16 port_ = 0;
  // Whether the link wants the connection: its end is news only then.
  bool wanted_ = false;
  bool timedOut_ = false;
  std::function<void(LineEvent)> onEvent_;
};

}  // namespace tovak
