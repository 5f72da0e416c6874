#pragma once

// An event-driven holder: each event type has one handler coroutine, started
// as soon as the event is added, even while an earlier handler still waits.

#include "async/detached.h"
#include "log/log.h"
#include "state/state_holder.h"

#include <QCoro/QCoroTask>

#include <cstddef>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <variant>

namespace tovak {

namespace detail {
template <typename T, typename Variant>
struct VariantIndex;

template <typename T, typename... Ts>
struct VariantIndex<T, std::variant<Ts...>> {
  static constexpr std::size_t value = [] {
    constexpr bool matches[] = {std::is_same_v<T, Ts>...};
    for (std::size_t i = 0; i < sizeof...(Ts); ++i)
      if (matches[i]) return i;
    return sizeof...(Ts);
  }();
  static_assert(value < sizeof...(Ts), "the event type is not one of the bloc's events");
};
}  // namespace detail

template <typename Event, typename S>
class Bloc : public StateHolder<S> {
 public:
  using StateHolder<S>::StateHolder;

  void add(Event event) {
    if (this->isClosed()) return;
    auto handler = handlers_.find(event.index());
    if (handler == handlers_.end()) {
      qCWarning(lcApp) << "No handler registered for event" << event.index() << "of" << typeid(*this).name();
      return;
    }
    handler->second(std::move(event));
  }

 protected:
  template <typename E, typename Derived>
  void on(QCoro::Task<void> (Derived::*handler)(E)) {
    handlers_[detail::VariantIndex<E, Event>::value] = [this, handler](Event event) {
      auto* self = static_cast<Derived*>(this);
      // A handler may outlive the screen that owns the holder: keep the holder
      // alive until the handler ends; its late emissions are dropped once closed.
      std::shared_ptr<const void> keepAlive = this->weak_from_this().lock();
      runDetached((self->*handler)(std::get<E>(std::move(event))), typeid(E).name(), std::move(keepAlive));
    };
  }

 private:
  std::unordered_map<std::size_t, std::function<void(Event)>> handlers_;
};

}  // namespace tovak
