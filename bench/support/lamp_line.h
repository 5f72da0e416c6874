#pragma once

// A TCP peer standing in for the serial device server in front of the
// lighting controller, on a thread of its own: each chunk of bytes is
// stamped on the steady clock the moment it arrives, however busy the
// kiosk's UI thread is. It can go away (the connection dropped, nobody
// listening, as a controller that reboots) and come back on the same port.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace tovak::bench {

using Clock = std::chrono::steady_clock;

class LampLine {
 public:
  struct Chunk {
    QByteArray bytes;
    Clock::time_point at;
    int connection;  // which connection brought it: 1 for the first one
  };

  // On 127.0.0.1 on a port of the system's choosing, listening at once or
  // only from comeBack(); throws std::runtime_error when it cannot.
  explicit LampLine(bool listening = true);
  ~LampLine();
  LampLine(const LampLine&) = delete;
  LampLine& operator=(const LampLine&) = delete;

  // The NAME_PORT value that reaches this line.
  QString name() const;
  std::vector<Chunk> chunks() const;
  QByteArray received() const;
  // Drops the connection and refuses new ones until comeBack().
  void goAway();
  void comeBack();

 private:
  void serve();
  bool listen();

  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<Chunk> chunks_;
};

}  // namespace tovak::bench
