/*
 * Offers bytes to the line and keeps the untaken tail in a queue, which a single-shot timer feeds
 * back from the event loop. The timer is armed again after each attempt that leaves bytes over. A
 * serial-port error during a retry goes to the failure handler, as no caller of write is there to
 * catch it.
 */
#include "services/com_port_commands/line_writer.h"

#include <algorithm>

namespace tovak {

LineWriter::LineWriter(SerialBackend& line, int baudRate, FailureHandler onFailure)
    : line_(line), baudRate_(baudRate), onFailure_(std::move(onFailure)) {
  retryTimer_.setSingleShot(true);
  retryTimer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&retryTimer_, &QTimer::timeout, [this] { retry(); });
}

std::chrono::milliseconds LineWriter::retryDelay(qsizetype bytes, int baudRate) {
  constexpr qint64 bitsPerByte = 10;  // start, eight data bits, stop
  // Adding baudRate - 1 rounds up: 12 bytes at 9600 baud need 12.5 ms and give 13. baudRate must
  // not be zero.
  const qint64 milliseconds = (bytes * bitsPerByte * 1000 + baudRate - 1) / baudRate;
  return std::chrono::milliseconds(std::max<qint64>(1, milliseconds));
}

int LineWriter::write(const QByteArray& bytes) {
  if (!queued_.isEmpty()) {
    writeQueued();
    if (!queued_.isEmpty()) {
      queued_ += bytes;
      return 0;
    }
  }
  const int taken = line_.nonblockingWrite(bytes);
  took(bytes, taken);
  if (taken >= 0 && taken < bytes.size()) {
    queued_ = bytes.mid(taken);
    retryTimer_.start(retryDelay(queued_.size(), baudRate_));
  }
  return taken;
}

void LineWriter::resume() {
  if (!queued_.isEmpty() && !retryTimer_.isActive()) retryTimer_.start(0);
}

bool LineWriter::clear() {
  queued_.clear();
  retryTimer_.stop();
  return std::exchange(midCommand_, false);
}

void LineWriter::took(QByteArrayView bytes, int taken) {
  // A result of zero or below keeps the earlier note, since the line's last byte is unchanged.
  if (taken > 0) midCommand_ = bytes[taken - 1] != '\n';
}

void LineWriter::writeQueued() {
  const int taken = line_.nonblockingWrite(queued_);
  took(queued_, taken);
  if (taken > 0) queued_.remove(0, taken);
  if (queued_.isEmpty())
    retryTimer_.stop();
  else
    retryTimer_.start(retryDelay(queued_.size(), baudRate_));
}

void LineWriter::retry() {
  try {
    // A closed port keeps the queue until resume().
    if (line_.isOpen()) writeQueued();
  } catch (const SerialPortError& error) {
    onFailure_(error);
  }
}

}  // namespace tovak
