#pragma once

namespace tovak {

class HttpClient;
class ServiceScope;

// The one place where the root registers its shared objects, outermost
// first. Each is built on its first lookup by type and lives as long as the
// root.
void registerSharedObjects(ServiceScope& scope, HttpClient& httpClient);

}  // namespace tovak
