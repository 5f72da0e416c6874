#include "routers/navigator.h"

#include "app_context.h"
#include "router/router.h"

#include <QQmlEngine>

namespace tovak {

Navigator::Navigator(Router& router) : router_(router) {}

Navigator* Navigator::create(QQmlEngine* engine, QJSEngine*) {
  // The root installs its context in the engine before any page exists.
  return new Navigator(AppContext::of(engine).router());
}

bool Navigator::back() { return router_.back(); }

bool Navigator::forcePop() { return router_.forcePop(); }

}  // namespace tovak
