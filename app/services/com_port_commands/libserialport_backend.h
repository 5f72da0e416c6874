#pragma once

#include "services/com_port_commands/serial_backend.h"

#include <QString>

struct sp_port;

namespace tovak {

// The names libserialport lists now, in its order.
QStringList listSerialPorts();

// A serial port driven through libserialport.
class LibSerialPortBackend final : public SerialBackend {
 public:
  // Looks the port up by name. A name that names no port leaves the backend
  // unbound: it never opens, and every write finds it closed.
  explicit LibSerialPortBackend(const QString& name);
  ~LibSerialPortBackend() override;
  LibSerialPortBackend(const LibSerialPortBackend&) = delete;
  LibSerialPortBackend& operator=(const LibSerialPortBackend&) = delete;

  bool isBound() const { return port_ != nullptr; }

  QStringList availablePorts() override;
  bool open() override;
  void configure(const std::vector<LineSetting>& settings) override;
  bool isOpen() override;
  int nonblockingWrite(QByteArrayView bytes) override;
  int outputWaiting() override;
  void close() override;
  SerialPortError lastError() override;

 private:
  sp_port* port_ = nullptr;
};

}  // namespace tovak
