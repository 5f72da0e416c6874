#pragma once

// A recording stand-in for the serial line: no device can run here, so the
// tests watch the calls the link makes and inject the line's answers.

#include "services/com_port_commands/com_port_commands.h"
#include "services/com_port_commands/serial_backend.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace tovak::test {

struct FakeLine {
  struct Write {
    QByteArray offered;
    int result;
    std::chrono::steady_clock::time_point at;
  };

  // What the line answers.
  QStringList ports{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1")};
  bool exists = true;  // whether a lookup by name finds the port
  bool opens = true;
  int acceptAtMost = -1;                    // bytes a write takes; -1: all of them
  std::optional<int> plainWriteResult;      // a negative result without an OS error
  std::optional<SerialPortError> failWrites;  // raised by every write from now on
  std::optional<SerialPortError> failIsOpen;
  std::optional<SerialPortError> failConfigure;  // raised by every configure from now on
  std::optional<SerialPortError> failListing;
  SerialPortError lastError{QStringLiteral("Input/output error"), 5};

  // What the link did, in order: "bind", "open", "configure", "close", "write".
  std::vector<QString> calls;
  std::vector<std::vector<LineSetting>> configurations;
  std::vector<Write> writes;
  QByteArray received;  // the bytes the line took, in order
  bool isOpen = false;

  int count(const QString& call) const;
};

class FakeSerialBackend final : public SerialBackend {
 public:
  explicit FakeSerialBackend(std::shared_ptr<FakeLine> line) : line_(std::move(line)), bound_(line_->exists) {}

  bool isBound() const override { return bound_; }
  QStringList availablePorts() override;
  bool open() override;
  void configure(const std::vector<LineSetting>& settings) override;
  bool isOpen() override;
  int nonblockingWrite(QByteArrayView bytes) override;
  int outputWaiting() override { return 0; }
  void close() override;
  SerialPortError lastError() override { return line_->lastError; }

 private:
  std::shared_ptr<FakeLine> line_;
  bool bound_;
};

// Looks the fake line up by name, as the link does on every (re)open.
ComPortCommands::PortBinder fakeBinder(std::shared_ptr<FakeLine> line);

}  // namespace tovak::test
