#pragma once

// The kiosk with its peers for one run: the demo sales server as its own
// program, a lamp line on TCP, the kiosk in a real window and a visitor's
// tour of it.

#include "kiosk_session.h"
#include "kiosk_tour.h"
#include "lamp_line.h"

#include "support/demo_server_process.h"

#include <stdexcept>

namespace tovak::bench {

struct KioskRig {
  // `idleVideoSeconds` 0 keeps the attract loop off; `moreEnv`: lines added
  // to the kiosk's .env; `latencyMs`: the sales server's wait before each
  // answer; `port`: the sales server's, 0 for any free one. Throws
  // std::runtime_error when the demo sales server does not start.
  explicit KioskRig(int idleVideoSeconds, const QString& moreEnv = {}, int latencyMs = 0, int port = 0)
      : demo(latencyMs, port), session(startedBaseUrl(demo), line.name(), idleVideoSeconds, moreEnv), tour(session) {}

  test::DemoServerProcess demo;
  LampLine line;
  KioskSession session;
  KioskTour tour;

 private:
  static QString startedBaseUrl(const test::DemoServerProcess& server) {
    if (server.baseUrl().isEmpty()) throw std::runtime_error("the demo sales server did not start");
    return server.baseUrl();
  }
};

}  // namespace tovak::bench
