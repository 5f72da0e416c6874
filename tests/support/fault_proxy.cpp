/*
 * Relays bytes between clients and a server on the loopback address, holding back, cutting off or
 * replacing the traffic according to the fault now set. One thread runs serve(), which owns every
 * connection as a Pair with a buffer for each direction. Other threads change only the fault, the
 * step and the stop flag, under the mutex, and then write to a pipe to wake the loop. Each pass
 * copies those settings, polls for what the fault lets through, accepts clients, moves bytes and
 * finally erases closed pairs.
 */
#include "support/fault_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tovak::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kChunk = 64 * 1024;
// Reading from a side pauses at this many waiting bytes, so a slow receiver holds back the sender
// instead of growing the buffer. A read begun at 1,048,575 bytes may still add a whole chunk and
// end at 1,114,111.
constexpr std::size_t kMostBuffered = 1 << 20;
// Content-Length counts the two bytes of the body, so both must change together.
constexpr char kFailure[] =
    "HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
    "Connection: close\r\n\r\n{}";

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Sends what the socket takes now; false when the peer is gone.
bool sendSome(int fd, std::string& bytes, std::size_t most) {
  // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE, which ends the process by
  // default. A full socket buffer counts as success with nothing erased.
  const ssize_t sent = ::send(fd, bytes.data(), std::min(bytes.size(), most), MSG_NOSIGNAL);
  if (sent > 0) bytes.erase(0, static_cast<std::size_t>(sent));
  return sent >= 0 || errno == EAGAIN || errno == EWOULDBLOCK;
}

// Reads what there is into `into`; false at the end of the stream or an error.
bool receive(int fd, std::string& into) {
  char buffer[kChunk];
  const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
  if (got > 0) into.append(buffer, static_cast<std::size_t>(got));
  return got > 0 || (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

}  // namespace

struct FaultProxy::Pair {
  int number = 0;  // in the order the connections were taken, from 1
  // Keeps the connection from being listed in carriers_ more than once.
  bool carried = false;
  int client = -1;
  int upstream = -1;
  std::string toClient;
  std::string toUpstream;
  std::string request;  // a failing request read so far
  // The server has ended its side; the pair stays until toClient is drained.
  bool upstreamDone = false;
  bool headPassed = false;  // Trickle: the answer's head went out whole
  bool lost = false;        // held through a silence: nothing passes ever again
  bool connecting = true;   // the connection to the server is still being made
  Clock::time_point nextTrickle{};
  Clock::time_point heldUntil{};  // Slow: when the answer bytes now waiting may pass
  bool closed = false;

  ~Pair() {
    if (client >= 0) ::close(client);
    if (upstream >= 0) ::close(upstream);
  }
};

FaultProxy::FaultProxy(int upstreamPort) : upstreamPort_(upstreamPort) {
  // Close-on-exec, every descriptor: a child the kiosk starts (its plan
  // renderer) would keep the port listening after the proxy let it go.
  if (::pipe2(wake_, O_CLOEXEC) != 0 || !listen()) throw std::runtime_error("the fault proxy cannot listen");
  thread_ = std::thread([this] { serve(); });
}

FaultProxy::~FaultProxy() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  (void)!::write(wake_[1], "x", 1);
  // Joined before the descriptors are closed, because serve() uses the listener and the pipe
  // without a lock. Its pairs are local and close their sockets as it returns.
  thread_.join();
  closeListener();
  ::close(wake_[0]);
  ::close(wake_[1]);
}

QString FaultProxy::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

std::vector<int> FaultProxy::carriers() const {
  std::lock_guard lock(mutex_);
  return carriers_;
}

// Returns without waiting for the serving thread, so a pass already under way may still finish
// with the old fault.
void FaultProxy::set(Fault fault, std::chrono::milliseconds step) {
  {
    std::lock_guard lock(mutex_);
    fault_ = fault;
    step_ = step;
  }
  (void)!::write(wake_[1], "x", 1);
}

bool FaultProxy::listen() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Lets the port be bound again while its old connections are still in TIME_WAIT.
  const int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address = loopback(port_);
  socklen_t size = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener_, 64) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    closeListener();
    return false;
  }
  // serve() accepts until accept4 fails, so a blocking listener would stall every connection
  // there.
  setNonBlocking(listener_);
  // Kept so that listening again after Refuse takes the same port and baseUrl() stays valid.
  port_ = ntohs(address.sin_port);
  return true;
}

void FaultProxy::closeListener() {
  if (listener_ >= 0) ::close(listener_);
  // With -1, serve() neither polls nor accepts, and a second call closes nothing.
  listener_ = -1;
}

void FaultProxy::serve() {
  std::vector<std::unique_ptr<Pair>> pairs;
  Fault applied = Fault::None;
  for (;;) {
    Fault fault;
    std::chrono::milliseconds step;
    {
      // Copied under the lock so that poll and the socket calls run without holding it.
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      fault = fault_;
      step = step_;
    }
    if (fault == Fault::Silent)
      for (const auto& pair : pairs) pair->lost = true;
    // Acts only on a change: entering Refuse closes the listener and drops all pairs, leaving it
    // opens the port again.
    if (fault != applied) {
      if (fault == Fault::Refuse) {
        closeListener();
        pairs.clear();
      } else if (applied == Fault::Refuse) {
        listen();
      }
      applied = fault;
    }

    // What to wait for: the wake-up, new connections, and per connection what the fault lets pass.
    std::vector<pollfd> waits{{wake_[0], POLLIN, 0}};
    if (listener_ >= 0) waits.push_back({listener_, POLLIN, 0});
    // Each pair takes two entries, client first, then server. With a listener this is 2, so the
    // pair at index 3 uses entries 8 and 9.
    const std::size_t firstPair = waits.size();
    const Clock::time_point now = Clock::now();
    for (const auto& pair : pairs) {
      short client = 0;
      short upstream = 0;
      if (pair->lost) {
        // Read only to see the client give up.
        client = POLLIN;
      } else if (fault == Fault::Fail) {
        client = POLLIN;
      } else if (fault != Fault::Silent) {
        if (pair->toUpstream.size() < kMostBuffered) client |= POLLIN;
        // Until the bytes are due, POLLOUT is left out, since a writable socket would end each
        // poll at once. The 10 ms poll timeout then decides how closely the due time is met.
        const bool due = fault == Fault::Trickle ? now >= pair->nextTrickle
                         : fault == Fault::Slow  ? now >= pair->heldUntil
                                                 : true;
        if (!pair->toClient.empty() && due) client |= POLLOUT;
        if (pair->connecting) {
          upstream = POLLOUT;
        } else {
          if (!pair->upstreamDone && pair->toClient.size() < kMostBuffered) upstream |= POLLIN;
          if (!pair->toUpstream.empty()) upstream |= POLLOUT;
        }
      }
      // Silent: nothing at all, not even the peer's end.
      waits.push_back({client ? pair->client : -1, client, 0});
      // poll skips a negative descriptor. A real one would report POLLHUP and POLLERR even with no
      // events asked for. The entry is still added, to keep the index arithmetic right.
      waits.push_back({upstream ? pair->upstream : -1, upstream, 0});
    }
    ::poll(waits.data(), waits.size(), 10);

    if (waits[0].revents & POLLIN) {
      char drain[64];
      (void)!::read(wake_[0], drain, sizeof drain);
    }
    // Entry 1 is the listener only while one is open; otherwise it belongs to the first pair.
    if (listener_ >= 0 && (waits[1].revents & POLLIN)) {
      for (int client; (client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
        auto pair = std::make_unique<Pair>();
        pair->number = ++accepted_;
        pair->client = client;
        // Without waiting: a server whose backlog is full must not hold up the other connections.
        pair->upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const sockaddr_in server = loopback(upstreamPort_);
        // EINPROGRESS means the connection is still being made. After any other error the pair
        // goes out of scope and closes both sockets, but its number stays used.
        if (::connect(pair->upstream, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0 &&
            errno != EINPROGRESS)
          continue;
        {
          // The fault as it stands now: a connection made after a silence ended carries again.
          std::lock_guard lock(mutex_);
          pair->lost = fault_ == Fault::Silent;
        }
        pairs.push_back(std::move(pair));
      }
    }

    // Pairs accepted in this pass have no poll entries yet and wait for the next one. With
    // firstPair 2 and one polled pair there are 4 entries; index 1 would need entry 5, so the loop
    // stops.
    for (std::size_t index = 0; index < pairs.size() && firstPair + 2 * index + 1 < waits.size(); ++index) {
      Pair& pair = *pairs[index];
      const short client = waits[firstPair + 2 * index].revents;
      const short upstream = waits[firstPair + 2 * index + 1].revents;
      if (pair.lost) {
        // Swallowed, during the silence and after it.
        std::string sent;
        if (client & (POLLIN | POLLHUP | POLLERR)) pair.closed = !receive(pair.client, sent);
        continue;
      }
      if (fault == Fault::Fail) {
        if (client & (POLLIN | POLLHUP | POLLERR)) {
          if (!receive(pair.client, pair.request)) {
            // The head may come in several reads, so it is collected until its blank line; a body
            // is not waited for.
            pair.closed = true;
          } else if (pair.request.find("\r\n\r\n") != std::string::npos) {
            std::string answer = kFailure;
            sendSome(pair.client, answer, answer.size());
            pair.closed = true;
          }
        }
        continue;
      }
      if (pair.connecting && (upstream & (POLLOUT | POLLHUP | POLLERR))) {
        // A failed connect also wakes the poll, and SO_ERROR tells the two apart. Client events
        // skipped here are reported again by the next poll.
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(pair.upstream, SOL_SOCKET, SO_ERROR, &error, &size);
        pair.connecting = false;
        pair.closed |= error != 0;
        continue;
      }
      if (client & (POLLIN | POLLHUP | POLLERR)) pair.closed |= !receive(pair.client, pair.toUpstream);
      if (upstream & (POLLIN | POLLHUP | POLLERR)) {
        const bool waiting = !pair.toClient.empty();
        pair.upstreamDone |= !receive(pair.upstream, pair.toClient);
        // The hold starts when the empty buffer gets its first bytes, and later ones do not extend
        // it. With a step of 200 ms, bytes arriving at 0 and 150 ms both become due at 200.
        if (!waiting && !pair.toClient.empty()) pair.heldUntil = Clock::now() + step;
      }
      if (upstream & POLLOUT) {
        const std::size_t waiting = pair.toUpstream.size();
        pair.closed |= !sendSome(pair.upstream, pair.toUpstream, waiting);
        // A shorter buffer means the socket took request bytes, so carriers_ follows the order of
        // first sending, not of accepting.
        if (!pair.carried && pair.toUpstream.size() < waiting) {
          pair.carried = true;
          std::lock_guard lock(mutex_);
          carriers_.push_back(pair.number);
        }
      }
      if (client & POLLOUT) {
        std::size_t most = pair.toClient.size();
        if (fault == Fault::Trickle) {
          // A blank line found at offset 120 lets 124 bytes out at once; after that, or while the
          // head is incomplete, one byte goes per step. headPassed is not reset, so later answers
          // on the connection trickle from their first byte.
          const std::size_t headEnd = pair.headPassed ? std::string::npos : pair.toClient.find("\r\n\r\n");
          pair.headPassed |= headEnd != std::string::npos;
          most = headEnd != std::string::npos ? headEnd + 4 : 1;
        }
        pair.closed |= !sendSome(pair.client, pair.toClient, most);
        pair.nextTrickle = Clock::now() + step;
      }
      if (pair.upstreamDone && pair.toClient.empty()) pair.closed = true;
    }
    // Erasing only after the loop keeps pair indexes matched to their poll entries.
    std::erase_if(pairs, [](const auto& pair) { return pair->closed; });
  }
}

}  // namespace tovak::test
