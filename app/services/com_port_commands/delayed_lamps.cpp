/*
 * Queues lamp requests and keeps the clock set for the front one only; sendDue() sends what is
 * due, then sets the clock for the next.
 */
#include "services/com_port_commands/delayed_lamps.h"

namespace tovak {

DelayedLamps::DelayedLamps(DeadlineClock& clock, std::chrono::milliseconds delay, Send send)
    : clock_(clock), delay_(delay), send_(std::move(send)) {}

// The wake-up captures this object, so it must not outlive it.
DelayedLamps::~DelayedLamps() { clock_.cancelWake(); }

void DelayedLamps::add(int state, int lamp, CommandLog log) {
  waiting_.push_back({clock_.now() + delay_, state, lamp, log});
  if (waiting_.size() == 1) clock_.wakeAt(waiting_.front().due, [this] { sendDue(); });
}

void DelayedLamps::clear() {
  waiting_.clear();
  clock_.cancelWake();
}

void DelayedLamps::sendDue() {
  while (!waiting_.empty() && waiting_.front().due <= clock_.now()) {
    // Copied and removed before sending, so the queue is already consistent if the callback adds
    // or clears requests.
    const Request request = waiting_.front();
    waiting_.pop_front();
    send_(request.state, request.lamp, request.log);
  }
  if (!waiting_.empty()) clock_.wakeAt(waiting_.front().due, [this] { sendDue(); });
}

}  // namespace tovak
