#pragma once

// The demo sales server in the test's own process, served on a thread of its
// own on a free loopback port, stopped when the test ends.

#include "demo_server.h"

#include "support/loopback_server.h"

#include <functional>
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
  // For a loopback server in front of it: hands each request on to the demo
  // server and its answer back (502 when there is none).
  std::function<CannedResponse(const httplib::Request&)> forwarder() const {
    return [port = port_](const httplib::Request& request) {
      httplib::Client client("127.0.0.1", port);
      // The demo's workers may all be holding the plan fetches' open connections.
      client.set_read_timeout(20, 0);
      httplib::Params params(request.params.begin(), request.params.end());
      const auto answer = client.Get(request.path, params, httplib::Headers{});
      return answer ? CannedResponse{answer->status, answer->body} : CannedResponse{502, ""};
    };
  }
  demo::DemoServer& server() { return server_; }

 private:
  demo::DemoServer server_;
  int port_;
  std::thread thread_;
};

}  // namespace tovak::test
