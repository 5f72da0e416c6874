#pragma once

// The lamp requests waiting out their delay: one queue and one wake-up of
// the clock. Every request waits the same delay, so the queue is in the
// order of its deadlines as it is asked, and requests due at the same moment
// go out in the order they were asked, by construction. Dropping the queue
// (an all-off, or its holder going) leaves nothing waiting behind.

#include "services/com_port_commands/com_port_commands.h"
#include "time/deadline_clock.h"

#include <chrono>
#include <deque>
#include <functional>

namespace tovak {

class DelayedLamps {
 public:
  using Send = std::function<void(int state, int lamp, CommandLog log)>;

  DelayedLamps(DeadlineClock& clock, std::chrono::milliseconds delay, Send send);
  ~DelayedLamps();
  DelayedLamps(const DelayedLamps&) = delete;
  DelayedLamps& operator=(const DelayedLamps&) = delete;

  // `lamp` to `state` once the delay has passed from now.
  void add(int state, int lamp, CommandLog log);
  // Every request still waiting is dropped.
  void clear();
  std::size_t waiting() const { return waiting_.size(); }

 private:
  struct Request {
    DeadlineClock::TimePoint due;
    int state;
    int lamp;
    CommandLog log;
  };
  void sendDue();

  DeadlineClock& clock_;
  const std::chrono::milliseconds delay_;
  const Send send_;
  std::deque<Request> waiting_;
};

}  // namespace tovak
