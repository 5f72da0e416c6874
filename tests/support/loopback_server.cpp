/*
 * Serves GET requests on loopback from a thread of its own, looking each path up in tables that a
 * test may change while the server runs. One handler takes every path: it records the target,
 * copies the matching responder under the mutex and calls it once the lock is released. A raw
 * handler wins over a canned one, and a path in neither table gets 404.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>

namespace tovak::test {
namespace {

// Shuts down this request's connection on the server's side, found by its two
// ends among the process's sockets.
void hangUp(const httplib::Request& request, int serverPort) {
  // The request carries no descriptor, so the first 4096 are tried; one that is not a connected
  // IPv4 socket is passed over. A client in this same process has the two ports the other way
  // round and does not match.
  for (int fd = 0; fd < 4096; ++fd) {
    sockaddr_in local{};
    sockaddr_in peer{};
    socklen_t size = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 || local.sin_family != AF_INET) continue;
    size = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) continue;
    if (ntohs(local.sin_port) == serverPort && ntohs(peer.sin_port) == request.remote_port) {
      // Shut down but not closed: the descriptor still belongs to httplib, which closes it itself.
      shutdown(fd, SHUT_RDWR);
      return;
    }
  }
}

}  // namespace

LoopbackServer::LoopbackServer() {
  auto handle = [this](const httplib::Request& request, httplib::Response& response) {
    std::function<void(const httplib::Request&, httplib::Response&)> raw;
    std::function<CannedResponse(const httplib::Request&)> responder;
    {
      std::lock_guard lock(mutex_);
      // Recorded before answering, so a client that has its answer finds it here.
      targets_.push_back(request.target);
      if (const auto found = raw_.find(request.path); found != raw_.end()) raw = found->second;
      if (const auto found = responses_.find(request.path); found != responses_.end()) responder = found->second;
    }
    // Answered outside the lock: a responder that holds its answer back
    // holds no other request.
    if (raw) return raw(request, response);
    if (!responder) {
      response.status = 404;
      response.set_content("{\"detail\":\"not found\"}", "application/json");
      return;
    }
    const CannedResponse canned = responder(request);
    if (canned.hangsUp) {
      hangUp(request, port_);
      return;
    }
    response.status = canned.status;
    if (!canned.body.empty()) response.set_content(canned.body, canned.contentType.c_str());
  };
  server_.Get(R"(/.*)", handle);
  // The port is known before the thread starts, so the handler reads port_ without the lock.
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

std::string LoopbackServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackServer::answer(const std::string& path, CannedResponse response) {
  // A fixed answer becomes a responder that ignores the request, so one table serves both kinds.
  answer(path, [response](const httplib::Request&) { return response; });
}

void LoopbackServer::answer(const std::string& path,
                            std::function<CannedResponse(const httplib::Request&)> responder) {
  std::lock_guard lock(mutex_);
  // Replaces an earlier answer for the path; a request that has already copied the old responder
  // still finishes with it.
  responses_[path] = std::move(responder);
}

void LoopbackServer::answerRaw(const std::string& path,
                               std::function<void(const httplib::Request&, httplib::Response&)> handler) {
  std::lock_guard lock(mutex_);
  raw_[path] = std::move(handler);
}

std::vector<std::string> LoopbackServer::targets() const {
  std::lock_guard lock(mutex_);
  return targets_;
}

void LoopbackServer::clearTargets() {
  std::lock_guard lock(mutex_);
  targets_.clear();
}

}  // namespace tovak::test
