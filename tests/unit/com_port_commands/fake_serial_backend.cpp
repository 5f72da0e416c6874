/*
 * Plays the serial line for the link's tests, answering from a shared FakeLine and recording there
 * what the link does. Each bind makes a new backend over the same FakeLine, so records and
 * injected failures outlive a reopening. Calls are noted before an injected failure is thrown, so
 * failed attempts still count.
 */
#include "fake_serial_backend.h"

#include <algorithm>

namespace tovak::test {

int FakeLine::count(const QString& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

QStringList FakeSerialBackend::availablePorts() {
  if (line_->failListing) throw *line_->failListing;
  return line_->ports;
}

ComPortCommands::PortBinder fakeBinder(std::shared_ptr<FakeLine> line) {
  return [line] {
    line->calls.push_back(QStringLiteral("bind"));
    return std::make_unique<FakeSerialBackend>(line);
  };
}

bool FakeSerialBackend::open() {
  line_->calls.push_back(QStringLiteral("open"));
  line_->isOpen = bound_ && line_->opens;
  return line_->isOpen;
}

void FakeSerialBackend::configure(const std::vector<LineSetting>& settings) {
  line_->calls.push_back(QStringLiteral("configure"));
  if (line_->failConfigure) throw *line_->failConfigure;
  line_->configurations.push_back(settings);
}

bool FakeSerialBackend::isOpen() {
  if (line_->failIsOpen) throw *line_->failIsOpen;
  return line_->isOpen;
}

int FakeSerialBackend::nonblockingWrite(QByteArrayView bytes) {
  line_->calls.push_back(QStringLiteral("write"));
  if (line_->failWrites) throw *line_->failWrites;
  int result = line_->plainWriteResult.value_or(static_cast<int>(bytes.size()));
  // The cap applies to positive results, so an injected zero or negative passes unchanged. With
  // acceptAtMost 4, "F1007C1;\n" yields 4 and `received` gains "F100".
  if (result > 0 && line_->acceptAtMost >= 0) result = std::min(result, line_->acceptAtMost);
  line_->writes.push_back({bytes.toByteArray(), result, std::chrono::steady_clock::now()});
  if (result > 0) line_->received += bytes.first(result).toByteArray();
  return result;
}

void FakeSerialBackend::close() {
  line_->calls.push_back(QStringLiteral("close"));
  line_->isOpen = false;
}

}  // namespace tovak::test
