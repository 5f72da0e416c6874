#pragma once

#include <QString>

#include <stdexcept>

namespace tovak {

// A serial-line call failed and the operating system said why: its message
// and error code. Text form: "SerialPortError: <message>, errno = <code>".
class SerialPortError : public std::runtime_error {
 public:
  SerialPortError(QString message, int code);

  const QString& message() const { return message_; }
  int code() const { return code_; }
  QString text() const { return QString::fromUtf8(what()); }

 private:
  QString message_;
  int code_;
};

}  // namespace tovak
