#pragma once

// Lookup by type with lazy creation. A scope holds providers in registration
// order; an instance is built the first time its type is looked up and lives
// as long as the scope. A child scope answers for its own types and asks its
// parent for the others, so a screen can put a private holder in place of a
// shared one.

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace tovak {

class ProviderNotFoundError : public std::logic_error {
 public:
  explicit ProviderNotFoundError(const std::type_info& type);
};

class ServiceScope {
 public:
  explicit ServiceScope(ServiceScope* parent = nullptr) : parent_(parent) {}
  ServiceScope(const ServiceScope&) = delete;
  ServiceScope& operator=(const ServiceScope&) = delete;
  ~ServiceScope();

  // Registers a lazily built instance of T. The factory gets the scope it is
  // registered in, so it can look up what was registered before it.
  template <typename T>
  void provide(std::function<std::shared_ptr<T>(ServiceScope&)> factory) {
    const std::type_index type(typeid(T));
    order_.push_back(type);
    providers_[type] = Provider{[factory = std::move(factory)](ServiceScope& scope) -> std::shared_ptr<void> {
                                  return factory(scope);
                                },
                                nullptr};
  }

  // Registers an instance built by the caller.
  template <typename T>
  void provideValue(std::shared_ptr<T> value) {
    const std::type_index type(typeid(T));
    order_.push_back(type);
    providers_[type] = Provider{nullptr, std::move(value)};
  }

  // The nearest provider's instance, built now if this is its first lookup.
  // A factory that throws leaves nothing behind; the next lookup tries again.
  template <typename T>
  std::shared_ptr<T> get() {
    return std::static_pointer_cast<T>(find(typeid(T)));
  }

  // Whether this scope or one it asks registers T: optional shared objects
  // (features switched on in the .env) are registered only when wanted.
  template <typename T>
  bool provides() const {
    for (const ServiceScope* scope = this; scope; scope = scope->parent_)
      if (scope->providers_.contains(std::type_index(typeid(T)))) return true;
    return false;
  }

  template <typename T>
  bool isCreated() const {
    for (const ServiceScope* scope = this; scope; scope = scope->parent_) {
      auto found = scope->providers_.find(std::type_index(typeid(T)));
      if (found != scope->providers_.end()) return found->second.instance != nullptr;
    }
    return false;
  }

  const std::vector<std::type_index>& registrationOrder() const { return order_; }

  template <typename T>
  class Lazy;
  // A handle on T to hand over now; T itself is built on the handle's first use.
  template <typename T>
  Lazy<T> lazy() {
    return Lazy<T>(*this);
  }

 private:
  struct Provider {
    std::function<std::shared_ptr<void>(ServiceScope&)> factory;
    std::shared_ptr<void> instance;
  };

  std::shared_ptr<void> find(const std::type_info& type);

  ServiceScope* parent_;
  std::unordered_map<std::type_index, Provider> providers_;
  std::vector<std::type_index> order_;
};

// Lets a screen take a shared object when it is created while the object
// itself comes into being only when it is first used (the lighting holder
// opens the serial port at the first lamp, not when a screen appears).
template <typename T>
class ServiceScope::Lazy {
 public:
  Lazy() = default;
  explicit Lazy(ServiceScope& scope) : scope_(&scope) {}

  std::shared_ptr<T> get() {
    if (!instance_ && scope_) instance_ = scope_->get<T>();
    return instance_;
  }
  T* operator->() { return get().get(); }

 private:
  ServiceScope* scope_ = nullptr;
  std::shared_ptr<T> instance_;
};

}  // namespace tovak
