#pragma once

// The demo sales server, on loopback unless told another address: the seven
// requests the kiosk makes, the apartment and floor plans, each apartment's
// public page (for the QR code on its card), and one log line per request
// served.

#include "catalogue.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

namespace tovak::demo {

class DemoServer {
 public:
  // `log` receives one line per request served (method, target, version, status).
  explicit DemoServer(std::function<void(const std::string&)> log);
  DemoServer(const DemoServer&) = delete;
  DemoServer& operator=(const DemoServer&) = delete;

  // Binds `host`:`port` (0 for any free port); gives the port, or -1.
  int bind(int port, const std::string& host = "127.0.0.1");
  // Serves until stop(); blocks the calling thread.
  bool listen();
  void stop();
  bool running() const;

  const Catalogue& catalogue() const { return catalogue_; }
  // Waits this long before each answer, as a server across the internet
  // would (a round trip and its work), so that a far server is tried on
  // loopback without root.
  void setLatency(std::chrono::milliseconds latency) { latency_ = latency; }

 private:
  void installRoutes();
  // "http://HOST:PORT" as the client asked for it, so plan addresses work
  // under whatever name the kiosk uses for this machine.
  std::string origin(const httplib::Request& request) const;

  Catalogue catalogue_;
  httplib::Server server_;
  std::function<void(const std::string&)> log_;
  int port_ = -1;
  std::atomic<std::chrono::milliseconds> latency_{std::chrono::milliseconds(0)};
};

}  // namespace tovak::demo
