/*
 * Drives a serial port through libserialport. The constructor looks the port up by name and keeps
 * the library's handle, which opening, configuring, writing and closing work on until the
 * destructor frees it. Settings are first gathered in a temporary library configuration and then
 * applied to the port in one call. Results passed through check either come back as numbers or,
 * after an operating-system failure, leave as a thrown SerialPortError.
 */
#include "services/com_port_commands/libserialport_backend.h"

#include <libserialport.h>

#include <variant>

namespace tovak {
namespace {

// libserialport allocates the message for its caller, so the text is copied into the QString
// before the buffer is freed. A null message becomes an empty text.
SerialPortError libraryLastError() {
  char* message = sp_last_error_message();
  SerialPortError error(QString::fromLocal8Bit(message ? message : ""), sp_last_error_code());
  sp_free_error_message(message);
  return error;
}

// A negative result raises the serial-port error when the operating system
// gave a reason. libserialport only records one after SP_ERR_FAIL; after its
// other negative results the error code is whatever an earlier call left, so
// those results are returned as plain negative numbers.
int check(int result) {
  if (result == SP_ERR_FAIL && sp_last_error_code() != 0) throw libraryLastError();
  return result;
}

// The link's settings as libserialport's values. A value without its case
// here does not build.
sp_parity libraryValue(Parity parity) {
  switch (parity) {
    case Parity::None: return SP_PARITY_NONE;
    case Parity::Odd: return SP_PARITY_ODD;
    case Parity::Even: return SP_PARITY_EVEN;
    case Parity::Mark: return SP_PARITY_MARK;
    case Parity::Space: return SP_PARITY_SPACE;
  }
  // Reached only by a value outside the enumeration, such as one made by a cast. libserialport
  // reads its invalid values as "leave this setting alone".
  return SP_PARITY_INVALID;
}

sp_xonxoff libraryValue(XonXoff xonXoff) {
  switch (xonXoff) {
    case XonXoff::Disabled: return SP_XONXOFF_DISABLED;
    case XonXoff::In: return SP_XONXOFF_IN;
    case XonXoff::Out: return SP_XONXOFF_OUT;
    case XonXoff::InAndOut: return SP_XONXOFF_INOUT;
  }
  return SP_XONXOFF_INVALID;
}

sp_rts libraryValue(Rts rts) {
  switch (rts) {
    case Rts::Off: return SP_RTS_OFF;
    case Rts::On: return SP_RTS_ON;
    case Rts::FlowControl: return SP_RTS_FLOW_CONTROL;
  }
  return SP_RTS_INVALID;
}

sp_cts libraryValue(Cts cts) {
  switch (cts) {
    case Cts::Ignore: return SP_CTS_IGNORE;
    case Cts::FlowControl: return SP_CTS_FLOW_CONTROL;
  }
  return SP_CTS_INVALID;
}

sp_dsr libraryValue(Dsr dsr) {
  switch (dsr) {
    case Dsr::Ignore: return SP_DSR_IGNORE;
    case Dsr::FlowControl: return SP_DSR_FLOW_CONTROL;
  }
  return SP_DSR_INVALID;
}

sp_dtr libraryValue(Dtr dtr) {
  switch (dtr) {
    case Dtr::Off: return SP_DTR_OFF;
    case Dtr::On: return SP_DTR_ON;
    case Dtr::FlowControl: return SP_DTR_FLOW_CONTROL;
  }
  return SP_DTR_INVALID;
}

// Inherits the call operator of each lambda it is built from, so std::visit picks the lambda by
// the type of the setting held.
template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};

// A setting of a kind without its case here does not build either.
sp_return applySetting(sp_port_config* config, const LineSetting& setting) {
  // This fills the configuration only; the port is not touched yet. StopBits{1}, for example, ends
  // in sp_set_config_stopbits(config, 1); its own type keeps it apart from DataBits, which also
  // wraps an int.
  return std::visit(
      Overloaded{
          [config](BaudRate rate) { return sp_set_config_baudrate(config, rate.bitsPerSecond); },
          [config](DataBits data) { return sp_set_config_bits(config, data.bits); },
          [config](Parity parity) { return sp_set_config_parity(config, libraryValue(parity)); },
          [config](StopBits stop) { return sp_set_config_stopbits(config, stop.bits); },
          [config](XonXoff xonXoff) { return sp_set_config_xon_xoff(config, libraryValue(xonXoff)); },
          [config](Rts rts) { return sp_set_config_rts(config, libraryValue(rts)); },
          [config](Cts cts) { return sp_set_config_cts(config, libraryValue(cts)); },
          [config](Dsr dsr) { return sp_set_config_dsr(config, libraryValue(dsr)); },
          [config](Dtr dtr) { return sp_set_config_dtr(config, libraryValue(dtr)); },
      },
      setting);
}

}  // namespace

QStringList listSerialPorts() {
  sp_port** ports = nullptr;
  check(sp_list_ports(&ports));
  QStringList names;
  // The library ends the array with a null pointer. ports itself stays null when listing failed
  // without an operating-system error, and the result is then an empty list.
  for (sp_port** port = ports; port && *port; ++port) names << QString::fromLocal8Bit(sp_get_port_name(*port));
  if (ports) sp_free_port_list(ports);
  return names;
}

LibSerialPortBackend::LibSerialPortBackend(const QString& name) {
  sp_port* port = nullptr;
  // The temporary byte array lives until the whole condition is evaluated, so the name pointer
  // holds during the call. Any result but SP_OK leaves port_ null, the unbound state.
  if (check(sp_get_port_by_name(name.toLocal8Bit().constData(), &port)) == SP_OK) port_ = port;
}

LibSerialPortBackend::~LibSerialPortBackend() {
  if (!port_) return;
  // The result is not given to check, because an exception leaving a destructor would end the
  // program. Closing comes first, while the port structure still exists.
  sp_close(port_);
  sp_free_port(port_);
}

QStringList LibSerialPortBackend::availablePorts() { return listSerialPorts(); }

bool LibSerialPortBackend::open() {
  if (!port_) return false;
  if (isOpen()) return true;  // a second open would leak the first handle
  // A failed open is told as false and not thrown, so the reason has to be fetched with
  // lastError() before another library call replaces it.
  return sp_open(port_, SP_MODE_WRITE) == SP_OK;
}

sp_port_config* newLineConfig(const std::vector<LineSetting>& settings) {
  sp_port_config* config = nullptr;
  // A fresh configuration has every setting marked as "leave alone", so only the kinds listed in
  // settings change the port. Null is returned when none could be created without an
  // operating-system error.
  if (check(sp_new_config(&config)) != SP_OK || !config) return nullptr;
  try {
    for (const LineSetting& setting : settings) check(applySetting(config, setting));
  } catch (...) {
    // The configuration is a bare pointer the caller has not received yet, so it must be freed
    // here before the error travels on.
    sp_free_config(config);
    throw;
  }
  return config;
}

void LibSerialPortBackend::configure(const std::vector<LineSetting>& settings) {
  sp_port_config* config = newLineConfig(settings);
  if (!config) return;
  // Frees the configuration on both ways out, including when check throws below.
  struct FreeConfig {
    sp_port_config* config;
    ~FreeConfig() { sp_free_config(config); }
  } freeConfig{config};
  check(sp_set_config(port_, config));
}

bool LibSerialPortBackend::isOpen() {
  if (!port_) return false;
#ifdef _WIN32
  void* handle = nullptr;
  check(sp_get_port_handle(port_, &handle));
  // On Windows a port that is not open can hold INVALID_HANDLE_VALUE, which is -1 cast to a
  // pointer, so null alone is not enough to test.
  return handle != nullptr && handle != reinterpret_cast<void*>(-1);
#else
  int handle = -1;
  check(sp_get_port_handle(port_, &handle));
  return handle >= 0;
#endif
}

int LibSerialPortBackend::nonblockingWrite(QByteArrayView bytes) {
  // The count may be smaller than bytes.size(): 5 of 12 bytes taken returns 5, and the other 7
  // remain the caller's to send.
  return check(sp_nonblocking_write(port_, bytes.data(), static_cast<size_t>(bytes.size())));
}

int LibSerialPortBackend::outputWaiting() { return check(sp_output_waiting(port_)); }

void LibSerialPortBackend::close() {
  if (port_) check(sp_close(port_));
}

SerialPortError LibSerialPortBackend::lastError() { return libraryLastError(); }

}  // namespace tovak
