#pragma once

// A real HTTP server on 127.0.0.1 for tests: answers by path from a table
// of canned responses and records every request line exactly as received.

#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tovak::test {

struct CannedResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  // The server hangs up without an answer: the client's request ends in a
  // transport error, with no status.
  bool hangsUp = false;
};

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();

  int port() const { return port_; }
  std::string baseUrl() const;  // http://127.0.0.1:PORT

  // Answer requests whose path (without query) is `path`.
  void answer(const std::string& path, CannedResponse response);
  // Answer them by what they ask (their query parameters, say).
  void answer(const std::string& path, std::function<CannedResponse(const httplib::Request&)> responder);
  // Answer them with the server's own response, for what a canned one cannot
  // say (a body streamed without end, say).
  void answerRaw(const std::string& path, std::function<void(const httplib::Request&, httplib::Response&)> handler);
  // Request targets (path and raw query) in arrival order.
  std::vector<std::string> targets() const;
  void clearTargets();

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, std::function<CannedResponse(const httplib::Request&)>> responses_;
  std::map<std::string, std::function<void(const httplib::Request&, httplib::Response&)>> raw_;
  std::vector<std::string> targets_;
};

}  // namespace tovak::test
