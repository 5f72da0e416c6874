#pragma once

#include "services/com_port_commands/serial_backend.h"

#include <QString>

#include <memory>

namespace tovak {

// The line a NAME_PORT value names: "socket://HOST:PORT" is a TCP connection,
// anything else a serial port looked up through libserialport.
std::unique_ptr<SerialBackend> bindPort(const QString& name);

// Whether the name can ever name a line: not when it is empty or a
// "socket://" address of the wrong form. A serial port's name always can,
// since the adapter may be plugged in later.
bool canBindPort(const QString& name);

}  // namespace tovak
