/*
 * Picks the backend for a port name by its prefix alone.
 */
#include "services/com_port_commands/bind_port.h"

#include "services/com_port_commands/libserialport_backend.h"
#include "services/com_port_commands/socket_backend.h"

namespace tovak {

std::unique_ptr<SerialBackend> bindPort(const QString& name) {
  if (name.startsWith(SocketBackend::scheme)) return std::make_unique<SocketBackend>(name);
  return std::make_unique<LibSerialPortBackend>(name);
}

bool canBindPort(const QString& name) {
  if (name.isEmpty()) return false;
  // The order matters: a serial name is accepted without a lookup, and only a socket address is
  // parsed, by a temporary backend.
  return !name.startsWith(SocketBackend::scheme) || SocketBackend(name).isBound();
}

}  // namespace tovak
