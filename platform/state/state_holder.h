#pragma once

// State holders: one current state, later states delivered to watchers.
//
// Rules every holder keeps:
//  - a state equal to the current one is not emitted again;
//  - the current state changes at once, watchers get it after the emitting
//    call has returned (queued on the event loop), in emission order;
//  - after close() nothing more is emitted or delivered.
//
// Holders are owned through std::shared_ptr so that an asynchronous handler
// that outlives its screen keeps the object valid; its late emissions are
// dropped because the holder is closed.

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tovak {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::exchange(other.cancel_, {});
    }
    return *this;
  }
  ~Subscription() { cancel(); }
  void cancel() {
    if (cancel_) std::exchange(cancel_, {})();
  }

 private:
  std::function<void()> cancel_;
};

class StateHolderBase : public std::enable_shared_from_this<StateHolderBase> {
 public:
  StateHolderBase() = default;
  StateHolderBase(const StateHolderBase&) = delete;
  StateHolderBase& operator=(const StateHolderBase&) = delete;
  virtual ~StateHolderBase() = default;

  bool isClosed() const { return closed_; }
  virtual void close() { closed_ = true; }

 protected:
  // Posts `delivery` to the event loop; it is dropped when the holder dies first.
  void post(std::function<void()> delivery);

 private:
  bool closed_ = false;
  QObject queueContext_;
};

template <typename S>
class StateHolder : public StateHolderBase {
 public:
  using State = S;
  using Watcher = std::function<void(const S&)>;

  explicit StateHolder(S initial) : state_(std::move(initial)) {}

  const S& state() const { return state_; }

  // The watcher sees every state emitted after this call, none before it.
  [[nodiscard]] Subscription watch(Watcher watcher) {
    const int id = nextWatcherId_++;
    watchers_->emplace(id, std::move(watcher));
    std::weak_ptr<Watchers> weak = watchers_;
    return Subscription([weak, id] {
      if (auto watchers = weak.lock()) watchers->erase(id);
    });
  }

  void close() override {
    StateHolderBase::close();
    watchers_->clear();
  }

 protected:
  void emit(S next) {
    if (isClosed() || next == state_) return;
    state_ = std::move(next);
    post([this, delivered = state_] { deliver(delivered); });
  }

 private:
  using Watchers = std::map<int, Watcher>;

  void deliver(const S& delivered) {
    // Keep the list alive and copy the ids: a watcher may unsubscribe itself
    // or another one, or drop the last reference to this holder.
    std::shared_ptr<Watchers> watchers = watchers_;
    std::vector<int> ids;
    ids.reserve(watchers->size());
    for (const auto& entry : *watchers) ids.push_back(entry.first);
    for (int id : ids) {
      auto found = watchers->find(id);
      if (found == watchers->end()) continue;
      Watcher watcher = found->second;
      watcher(delivered);
    }
  }

  S state_;
  std::shared_ptr<Watchers> watchers_ = std::make_shared<Watchers>();
  int nextWatcherId_ = 0;
};

// A method-driven holder: subclasses expose plain methods that call emit().
template <typename S>
class Cubit : public StateHolder<S> {
 public:
  using StateHolder<S>::StateHolder;
};

}  // namespace tovak
