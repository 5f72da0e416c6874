#pragma once

// The seam between the lighting link and the line it writes to: a serial port
// through libserialport, a TCP connection to a serial device server, or a
// recording fake in tests. Calls that fail with an operating-system error
// raise SerialPortError; other failures come back as plain results.

#include "services/com_port_commands/serial_port_error.h"

#include <QByteArrayView>
#include <QStringList>

#include <functional>
#include <variant>
#include <vector>

namespace tovak {

// A serial line's settings in the link's own terms, each of a type of its
// own; only the serial port's back end turns them into its library's values.
struct BaudRate {
  int bitsPerSecond;
  bool operator==(const BaudRate&) const = default;
};
struct DataBits {
  int bits;
  bool operator==(const DataBits&) const = default;
};
struct StopBits {
  int bits;
  bool operator==(const StopBits&) const = default;
};
enum class Parity { None, Odd, Even, Mark, Space };
enum class XonXoff { Disabled, In, Out, InAndOut };
enum class Rts { Off, On, FlowControl };
enum class Cts { Ignore, FlowControl };
enum class Dsr { Ignore, FlowControl };
enum class Dtr { Off, On, FlowControl };
using LineSetting = std::variant<BaudRate, DataBits, Parity, StopBits, XonXoff, Rts, Cts, Dsr, Dtr>;

class SerialBackend {
 public:
  // What a line may tell by itself, after open() returned.
  enum class LineEvent {
    Up,    // a line that was still coming up now carries bytes
    Lost,  // the line went away without being closed: refused, timed out, dropped by the peer
  };

  virtual ~SerialBackend() = default;

  // Whether a port of the name was found; an unbound line never opens.
  virtual bool isBound() const = 0;
  // Names of the serial ports the system lists now.
  virtual QStringList availablePorts() = 0;
  // Opens the bound port for writing only; says whether it worked (or, for
  // a line that comes up later, whether it is coming up).
  virtual bool open() = 0;
  // Applies the settings to the open port, in the order given.
  virtual void configure(const std::vector<LineSetting>& settings) = 0;
  virtual bool isOpen() = 0;
  // Whether open() left the line still coming up (a connection being made);
  // an Up or a Lost event follows. A serial port is up when open() returns.
  virtual bool isComingUp() { return false; }
  // Where the line's events go. A serial port has none: a lost device shows
  // as a failed write.
  virtual void onEvent(std::function<void(LineEvent)> handler) { (void)handler; }
  // Hands `bytes` to the line without waiting; the count it took, or a
  // negative result when it failed without an operating-system error.
  virtual int nonblockingWrite(QByteArrayView bytes) = 0;
  // Bytes handed over but not yet sent on by the line's own buffers.
  virtual int outputWaiting() = 0;
  virtual void close() = 0;
  // The error the last failed call left behind.
  virtual SerialPortError lastError() = 0;
};

}  // namespace tovak
