#pragma once

// Waiting on Qt's event loop from a test.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace tovak::test {

// Processes events until `done` holds or `timeout` passes; says whether it held.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  QDeadlineTimer deadline(timeout);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}

// Processes events for `duration`.
inline void spin(std::chrono::milliseconds duration) {
  waitUntil([] { return false; }, duration);
}

namespace detail {
template <typename T>
QCoro::Task<void> settle(QCoro::Task<T> task, std::optional<T>& value, std::exception_ptr& error, bool& done) {
  try {
    value.emplace(co_await std::move(task));
  } catch (...) {
    error = std::current_exception();
  }
  done = true;
}

inline QCoro::Task<void> settle(QCoro::Task<void> task, std::exception_ptr& error, bool& done) {
  try {
    co_await std::move(task);
  } catch (...) {
    error = std::current_exception();
  }
  done = true;
}
}  // namespace detail

// Runs the loop until `task` has finished and hands back its value (or
// raises its error). Works for tasks that finished before being awaited too.
template <typename T>
T await(QCoro::Task<T>&& task, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  bool done = false;
  std::exception_ptr error;
  if constexpr (std::is_void_v<T>) {
    detail::settle(std::move(task), error, done);
    if (!waitUntil([&] { return done; }, timeout)) throw std::runtime_error("the task did not finish in time");
    if (error) std::rethrow_exception(error);
  } else {
    std::optional<T> value;
    detail::settle(std::move(task), value, error, done);
    if (!waitUntil([&] { return done; }, timeout)) throw std::runtime_error("the task did not finish in time");
    if (error) std::rethrow_exception(error);
    return std::move(*value);
  }
}

}  // namespace tovak::test
