#pragma once

#include <QString>

namespace tovak {

class DeadlineClock;
class HttpClient;
class Router;
class ServiceScope;

// The one place where the root registers its shared objects, outermost
// first. Each is built on its first lookup by type and lives as long as the
// root. `namePort` (NAME_PORT) names the lighting controller's line, which
// is bound and opened when the lighting holder is first looked up; its lamp
// delay is counted on `lampClock` (the event loop's when null).
// `lightSearchResults` (LIGHT_SEARCH_RESULTS) adds the model mirror of the
// pages on `router`'s top.
void registerSharedObjects(ServiceScope& scope, HttpClient& httpClient, Router& router, const QString& namePort,
                           DeadlineClock* lampClock, bool lightSearchResults);

}  // namespace tovak
