/*
 * The base class is initialised first, so the text is built before message is moved away.
 */
#include "services/com_port_commands/serial_port_error.h"

namespace tovak {

SerialPortError::SerialPortError(QString message, int code)
    : std::runtime_error(QStringLiteral("SerialPortError: %1, errno = %2").arg(message).arg(code).toStdString()),
      message_(std::move(message)),
      code_(code) {}

}  // namespace tovak
