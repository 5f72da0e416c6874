#pragma once

#include <QString>

namespace tovak {

class HttpClient;
class Router;
class ServiceScope;

// The one place where the root registers its shared objects, outermost
// first. Each is built on its first lookup by type and lives as long as the
// root. `namePort` (NAME_PORT) names the lighting controller's line, which
// is bound and opened when the lighting holder is first looked up.
// `lightSearchResults` (LIGHT_SEARCH_RESULTS) adds the model mirror of the
// pages on `router`'s top.
void registerSharedObjects(ServiceScope& scope, HttpClient& httpClient, Router& router, const QString& namePort,
                           bool lightSearchResults);

}  // namespace tovak
