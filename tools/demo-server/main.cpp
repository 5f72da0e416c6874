// tovak-demo-server: the sales server of the demo environment, on loopback
// unless told another address to listen on (a phone on the same network
// following a card's QR code needs the machine's own address).
//
//   tovak-demo-server [--port PORT] [--listen ADDRESS] [--latency MS]
//
// PORT 0 takes any free port. MS is waited before each answer, as a server
// across the internet would take. The first line on standard output names the
// address it listens on; then one line per request served.

#include "demo_server.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>

namespace {

int usage() {
  std::fprintf(stderr, "usage: tovak-demo-server [--port PORT] [--listen ADDRESS] [--latency MS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 8765;
  long latency = 0;
  std::string host = "127.0.0.1";
  for (int index = 1; index < argc; ++index) {
    if (std::strcmp(argv[index], "--port") == 0 && index + 1 < argc) {
      char* end = nullptr;
      const long value = std::strtol(argv[++index], &end, 10);
      if (*end != '\0' || value < 0 || value > 65535) return usage();
      port = static_cast<int>(value);
    } else if (std::strcmp(argv[index], "--listen") == 0 && index + 1 < argc) {
      host = argv[++index];
    } else if (std::strcmp(argv[index], "--latency") == 0 && index + 1 < argc) {
      char* end = nullptr;
      latency = std::strtol(argv[++index], &end, 10);
      if (*end != '\0' || latency < 0 || latency > 60000) return usage();
    } else {
      return usage();
    }
  }

  std::mutex output;
  tovak::demo::DemoServer server([&output](const std::string& line) {
    std::lock_guard lock(output);
    std::cout << line << std::endl;
  });
  server.setLatency(std::chrono::milliseconds(latency));
  const int bound = server.bind(port, host);
  if (bound < 0) {
    std::fprintf(stderr, "tovak-demo-server: cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  {
    std::lock_guard lock(output);
    std::cout << "tovak-demo-server listening on http://" << host << ":" << bound << std::endl;
  }
  // Serves until the process is stopped.
  return server.listen() ? 0 : 1;
}
