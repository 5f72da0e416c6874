/*
 * Resolves a type by walking from the asking scope up through its parents, and tears a scope's
 * instances down in reverse order of registration.
 */
#include "scope/service_scope.h"

namespace tovak {

ProviderNotFoundError::ProviderNotFoundError(const std::type_info& type)
    : std::logic_error(std::string("No provider of ") + type.name() + " encloses the caller") {}

ServiceScope::~ServiceScope() {
  // Later registrations may depend on earlier ones: release them first.
  for (auto type = order_.rbegin(); type != order_.rend(); ++type) providers_.erase(*type);
}

std::shared_ptr<void> ServiceScope::find(const std::type_info& type) {
  for (ServiceScope* scope = this; scope; scope = scope->parent_) {
    auto found = scope->providers_.find(std::type_index(type));
    if (found == scope->providers_.end()) continue;
    Provider& provider = found->second;
    // Kept in the scope that registered it, so child scopes that ask later share the one instance.
    if (!provider.instance) provider.instance = provider.factory(*scope);
    return provider.instance;
  }
  throw ProviderNotFoundError(type);
}

}  // namespace tovak
