#pragma once

// A loopback server's answers held back until the test lets them go, as a
// far or busy server holds them: a responder calls pass() before it answers.
// It counts the requests that came, those waiting now and the most that
// waited at once, and those let through.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tovak::test {

class HeldAnswers {
 public:
  // Waits (on the server's thread) until open(), ten seconds at most.
  void pass() {
    std::unique_lock lock(mutex_);
    ++came_;
    ++waiting_;
    most_ = std::max(most_, waiting_);
    changed_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
    --waiting_;
    ++passed_;
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

  int came() const { return read(came_); }
  int waiting() const { return read(waiting_); }
  int most() const { return read(most_); }
  int passed() const { return read(passed_); }

 private:
  int read(const int& count) const {
    std::lock_guard lock(mutex_);
    return count;
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int came_ = 0;
  int waiting_ = 0;
  int most_ = 0;
  int passed_ = 0;
};

}  // namespace tovak::test
