#include "lamp_line.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tovak::bench {

LampLine::LampLine() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe(wake_) != 0)
    throw std::runtime_error("the lamp line cannot listen on 127.0.0.1");
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LampLine::~LampLine() {
  const char stop = 0;
  (void)::write(wake_[1], &stop, 1);
  thread_.join();
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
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
  for (;;) {
    pollfd watched[3] = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}, {peer, POLLIN, 0}};
    if (::poll(watched, peer >= 0 ? 3 : 2, -1) < 0) continue;
    if (watched[0].revents) break;
    if (watched[1].revents & POLLIN) {
      // The kiosk reconnects after a failure: the newest connection is the line.
      const int accepted = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (accepted >= 0) {
        if (peer >= 0) ::close(peer);
        peer = accepted;
      }
    }
    if (peer >= 0 && watched[2].revents) {
      char buffer[4096];
      const ssize_t count = ::read(peer, buffer, sizeof(buffer));
      const Clock::time_point at = Clock::now();
      if (count <= 0) {
        ::close(peer);
        peer = -1;
        continue;
      }
      std::lock_guard lock(mutex_);
      chunks_.push_back({QByteArray(buffer, static_cast<int>(count)), at});
    }
  }
  if (peer >= 0) ::close(peer);
}

}  // namespace tovak::bench
