/*
 * Keeps a pointer to the context in a dynamic property of the QML engine and reads it back from
 * there, so install must run before the first lookup through that engine.
 */
#include "app_context.h"

#include <QQmlContext>

#include <stdexcept>

namespace tovak {
namespace {
constexpr const char* kEngineProperty = "tovakAppContext";
}

AppContext::AppContext(ServiceScope& scope, Router& router, QObject* parent)
    : QObject(parent), scope_(scope), router_(router) {}

void AppContext::install(QQmlEngine& engine) { engine.setProperty(kEngineProperty, QVariant::fromValue(this)); }

AppContext& AppContext::of(const QObject* qmlObject) { return of(qmlObject ? qmlEngine(qmlObject) : nullptr); }

AppContext& AppContext::of(const QQmlEngine* engine) {
  // An engine without the property yields an invalid QVariant and so a null pointer: it throws
  // below just as a null engine does.
  auto* context = engine ? engine->property(kEngineProperty).value<AppContext*>() : nullptr;
  if (!context) throw std::logic_error("No application root encloses this element");
  return *context;
}

}  // namespace tovak
