#pragma once

// A TCP proxy on 127.0.0.1 in front of an HTTP server, on a thread of its
// own, that brings on the faults a network and a server have on an ordinary
// day and takes them away again: refused connections, 500 answers, a
// silence with the connections held open (a router rebooted under them),
// and answers trickling in. Without a fault every byte passes both ways.

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tovak::test {

class FaultProxy {
 public:
  enum class Fault {
    None,     // every byte passes
    Refuse,   // nobody listens: new connections are refused, open ones are cut
    Fail,     // every request is answered 500 and its connection closed
    Silent,   // nothing passes either way: connections stay open, new ones are taken and held; a
              // connection held through the silence stays dead after it (a router rebooted under it
              // forgot it): what is sent on it is swallowed, and nothing comes back
    Trickle,  // requests pass; an answer's head passes, then its body comes one byte per step
    Slow,     // requests pass; every answer is held for a step before it passes
  };

  // In front of the server on 127.0.0.1:`upstreamPort`; throws
  // std::runtime_error when it cannot listen.
  explicit FaultProxy(int upstreamPort);
  ~FaultProxy();
  FaultProxy(const FaultProxy&) = delete;
  FaultProxy& operator=(const FaultProxy&) = delete;

  int port() const { return port_; }
  // http://127.0.0.1:PORT
  QString baseUrl() const;

  void set(Fault fault, std::chrono::milliseconds step = std::chrono::seconds(1));
  // Connections taken so far.
  int accepted() const { return accepted_; }
  // The connections that carried bytes to the server, each once, in the
  // order their first bytes passed; a connection is its number in the order
  // they were taken, from 1.
  std::vector<int> carriers() const;

 private:
  struct Pair;
  void serve();
  bool listen();
  void closeListener();

  int upstreamPort_;
  int port_ = 0;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::atomic<int> accepted_ = 0;
  mutable std::mutex mutex_;
  std::vector<int> carriers_;
  Fault fault_ = Fault::None;
  std::chrono::milliseconds step_{1000};
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tovak::test
