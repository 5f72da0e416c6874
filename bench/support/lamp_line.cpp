/*
 * Runs a loopback TCP server on its own thread and records what arrives, with time and connection
 * number. The constructor binds the port before the thread starts; after that callers steer
 * serve() through a pipe, one byte an order: 0 ends it, 1 drops connection and listener, 2 listens
 * again. The recorded chunks are shared with callers, who get copies taken under the mutex.
 */
#include "lamp_line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace tovak::bench {

LampLine::LampLine(bool listening) {
  if (!listen() || ::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("the lamp line cannot listen on 127.0.0.1");
  // The port is bound even for a line that starts absent, so name() already holds the number
  // comeBack() will listen on.
  if (!listening) {
    ::close(listener_);
    listener_ = -1;
  }
  thread_ = std::thread([this] { serve(); });
}

LampLine::~LampLine() {
  const char stop = 0;
  (void)::write(wake_[1], &stop, 1);
  // Joined before the descriptors are closed, since serve() polls them until it reads the 0.
  thread_.join();
  if (listener_ >= 0) ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

bool LampLine::listen() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // port_ is 0 on the first call, so the system picks a port; getsockname reads it back and later
  // calls bind the same one.
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  socklen_t length = sizeof(address);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return false;
  port_ = ntohs(address.sin_port);
  return true;
}

void LampLine::goAway() {
  const char away = 1;
  (void)::write(wake_[1], &away, 1);
}

void LampLine::comeBack() {
  const char back = 2;
  (void)::write(wake_[1], &back, 1);
}

QString LampLine::name() const { return QStringLiteral("socket://127.0.0.1:%1").arg(port_); }

std::vector<LampLine::Chunk> LampLine::chunks() const {
  std::lock_guard lock(mutex_);
  return chunks_;
}

QByteArray LampLine::received() const {
  std::lock_guard lock(mutex_);
  QByteArray all;
  for (const Chunk& chunk : chunks_) all += chunk.bytes;
  return all;
}

void LampLine::serve() {
  int peer = -1;
  int connections = 0;
  for (;;) {
    // poll skips negative descriptors, so an absent listener or peer needs no case of its own.
    pollfd watched[3] = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}, {peer, POLLIN, 0}};
    if (::poll(watched, 3, -1) < 0) continue;
    if (watched[0].revents) {
      char order = 0;
      if (::read(wake_[0], &order, 1) != 1 || order == 0) break;
      if (order == 1) {
        if (peer >= 0) ::close(peer);
        if (listener_ >= 0) ::close(listener_);
        peer = listener_ = -1;
      } else if (listener_ < 0) {
        listen();
      }
      // The other results of this poll may belong to sockets just closed, so poll afresh.
      continue;
    }
    if (listener_ >= 0 && (watched[1].revents & POLLIN)) {
      // The kiosk reconnects after a failure: the newest connection is the line.
      const int accepted = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (accepted >= 0) {
        if (peer >= 0) ::close(peer);
        peer = accepted;
        ++connections;
      }
    }
    if (peer >= 0 && watched[2].revents) {
      char buffer[4096];
      const ssize_t count = ::read(peer, buffer, sizeof(buffer));
      // Stamped before taking the lock, so a reader copying chunks_ does not delay the recorded
      // time.
      const Clock::time_point at = Clock::now();
      if (count <= 0) {
        ::close(peer);
        peer = -1;
        continue;
      }
      std::lock_guard lock(mutex_);
      chunks_.push_back({QByteArray(buffer, static_cast<int>(count)), at, connections});
    }
  }
  if (peer >= 0) ::close(peer);
}

}  // namespace tovak::bench
