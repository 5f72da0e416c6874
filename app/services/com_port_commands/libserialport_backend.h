#pragma once

#include "services/com_port_commands/serial_backend.h"

#include <QString>

struct sp_port;
struct sp_port_config;

namespace tovak {

// The names libserialport lists now, in its order.
QStringList listSerialPorts();

// A libserialport configuration holding `settings`, as configure() applies
// it to the port; the caller frees it with sp_free_config.
sp_port_config* newLineConfig(const std::vector<LineSetting>& settings);

// A serial port driven through libserialport.
class LibSerialPortBackend final : public SerialBackend {
 public:
  // Bound to no port: it never opens, so every command ends "Порт закрыт".
  LibSerialPortBackend() = default;
  // Looks the port up by name. A name that names no port leaves the backend
  // unbound as above.
  explicit LibSerialPortBackend(const QString& name);
  ~LibSerialPortBackend() override;
  LibSerialPortBackend(const LibSerialPortBackend&) = delete;
  LibSerialPortBackend& operator=(const LibSerialPortBackend&) = delete;

  bool isBound() const override { return port_ != nullptr; }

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
