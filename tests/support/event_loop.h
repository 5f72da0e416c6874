#pragma once

// Waiting on Qt's event loop from a test.

#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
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
// What a settled task left. Shared with the coroutine that waits on the task,
// so that a task finishing after its test gave up on it writes into memory
// that is still there, instead of into the test's gone stack.
template <typename T>
struct Settled {
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
  std::exception_ptr error;
  bool done = false;
};

template <typename T>
QCoro::Task<void> settle(QCoro::Task<T> task, std::shared_ptr<Settled<T>> settled) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      settled->value.emplace(true);
    } else {
      settled->value.emplace(co_await std::move(task));
    }
  } catch (...) {
    settled->error = std::current_exception();
  }
  settled->done = true;
}
}  // namespace detail

// Runs the loop until `task` has finished and hands back its value (or
// raises its error). Works for tasks that finished before being awaited too.
template <typename T>
T await(QCoro::Task<T>&& task, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  auto settled = std::make_shared<detail::Settled<T>>();
  detail::settle(std::move(task), settled);
  if (!waitUntil([&] { return settled->done; }, timeout)) throw std::runtime_error("the task did not finish in time");
  if (settled->error) std::rethrow_exception(settled->error);
  if constexpr (!std::is_void_v<T>) return std::move(*settled->value);
}

}  // namespace tovak::test
