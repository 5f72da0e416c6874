#include "shared_objects.h"

#include "http/http_client.h"
#include "scope/service_scope.h"

namespace tovak {

void registerSharedObjects(ServiceScope& scope, HttpClient& httpClient) {
  (void)scope;
  (void)httpClient;
}

}  // namespace tovak
