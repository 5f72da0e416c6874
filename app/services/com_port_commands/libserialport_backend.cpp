#include "services/com_port_commands/libserialport_backend.h"

#include <libserialport.h>

namespace tovak {
namespace {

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

sp_return applySetting(sp_port_config* config, const LineSetting& setting) {
  switch (setting.kind) {
    case LineSetting::Kind::BaudRate: return sp_set_config_baudrate(config, setting.value);
    case LineSetting::Kind::DataBits: return sp_set_config_bits(config, setting.value);
    case LineSetting::Kind::Parity: return sp_set_config_parity(config, static_cast<sp_parity>(setting.value));
    case LineSetting::Kind::StopBits: return sp_set_config_stopbits(config, setting.value);
    case LineSetting::Kind::XonXoff: return sp_set_config_xon_xoff(config, static_cast<sp_xonxoff>(setting.value));
    case LineSetting::Kind::Rts: return sp_set_config_rts(config, static_cast<sp_rts>(setting.value));
    case LineSetting::Kind::Cts: return sp_set_config_cts(config, static_cast<sp_cts>(setting.value));
    case LineSetting::Kind::Dsr: return sp_set_config_dsr(config, static_cast<sp_dsr>(setting.value));
    case LineSetting::Kind::Dtr: return sp_set_config_dtr(config, static_cast<sp_dtr>(setting.value));
  }
  return SP_ERR_ARG;
}

}  // namespace

QStringList listSerialPorts() {
  sp_port** ports = nullptr;
  check(sp_list_ports(&ports));
  QStringList names;
  for (sp_port** port = ports; port && *port; ++port) names << QString::fromLocal8Bit(sp_get_port_name(*port));
  if (ports) sp_free_port_list(ports);
  return names;
}

LibSerialPortBackend::LibSerialPortBackend(const QString& name) {
  sp_port* port = nullptr;
  if (check(sp_get_port_by_name(name.toLocal8Bit().constData(), &port)) == SP_OK) port_ = port;
}

LibSerialPortBackend::~LibSerialPortBackend() {
  if (!port_) return;
  sp_close(port_);
  sp_free_port(port_);
}

QStringList LibSerialPortBackend::availablePorts() { return listSerialPorts(); }

bool LibSerialPortBackend::open() {
  if (!port_) return false;
  if (isOpen()) return true;  // a second open would leak the first handle
  return sp_open(port_, SP_MODE_WRITE) == SP_OK;
}

sp_port_config* newLineConfig(const std::vector<LineSetting>& settings) {
  sp_port_config* config = nullptr;
  if (check(sp_new_config(&config)) != SP_OK || !config) return nullptr;
  try {
    for (const LineSetting& setting : settings) check(applySetting(config, setting));
  } catch (...) {
    sp_free_config(config);
    throw;
  }
  return config;
}

void LibSerialPortBackend::configure(const std::vector<LineSetting>& settings) {
  sp_port_config* config = newLineConfig(settings);
  if (!config) return;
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
  return handle != nullptr && handle != reinterpret_cast<void*>(-1);
#else
  int handle = -1;
  check(sp_get_port_handle(port_, &handle));
  return handle >= 0;
#endif
}

int LibSerialPortBackend::nonblockingWrite(QByteArrayView bytes) {
  return check(sp_nonblocking_write(port_, bytes.data(), static_cast<size_t>(bytes.size())));
}

int LibSerialPortBackend::outputWaiting() { return check(sp_output_waiting(port_)); }

void LibSerialPortBackend::close() {
  if (port_) check(sp_close(port_));
}

SerialPortError LibSerialPortBackend::lastError() { return libraryLastError(); }

}  // namespace tovak
