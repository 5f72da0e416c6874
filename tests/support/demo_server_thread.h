#pragma once

// The demo sales server in the test's own process, served on a thread of its
// own on a free loopback port, stopped when the test ends.

#include "demo_server.h"

#include <thread>

namespace tovak::test {

class DemoServerThread {
 public:
  DemoServerThread() : server_([](const std::string&) {}), port_(server_.bind(0)) {
    if (port_ > 0) thread_ = std::thread([this] { server_.listen(); });
  }
  ~DemoServerThread() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  DemoServerThread(const DemoServerThread&) = delete;
  DemoServerThread& operator=(const DemoServerThread&) = delete;

  // The port it serves on; -1 when it could not bind.
  int port() const { return port_; }
  demo::DemoServer& server() { return server_; }

 private:
  demo::DemoServer server_;
  int port_;
  std::thread thread_;
};

}  // namespace tovak::test
