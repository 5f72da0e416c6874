#pragma once

// The lighting line over TCP, as serial device servers expose a controller:
// NAME_PORT "socket://HOST:PORT". The same bytes go out as on a serial line.
// Opening connects; a command written while the connection is being made is
// kept and sent once it stands. Nobody listening, or the peer going away,
// leaves the port closed until it is opened again.

#include "services/com_port_commands/serial_backend.h"

#include <QTcpSocket>

namespace tovak {

class SocketBackend final : public SerialBackend {
 public:
  static constexpr QStringView scheme = u"socket://";

  // `name` is "socket://HOST:PORT"; any other form leaves the backend unbound.
  explicit SocketBackend(const QString& name);

  bool isBound() const { return port_ != 0; }

  QStringList availablePorts() override;
  bool open() override;
  // A device server keeps its own line settings; there is nothing to apply here.
  void configure(const std::vector<LineSetting>& settings) override;
  bool isOpen() override;
  int nonblockingWrite(QByteArrayView bytes) override;
  int outputWaiting() override;
  void close() override;
  SerialPortError lastError() override;

 private:
  QTcpSocket socket_;
  QByteArray untilConnected_;
  QString host_;
  quint16 port_ = 0;
};

}  // namespace tovak
