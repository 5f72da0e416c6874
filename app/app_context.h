#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tovak {

class Router;
class ServiceScope;

// What the root makes available to every screen: the shared objects (found
// by type) and the router. Screens' C++ controllers find it through the QML
// engine that created them.
class AppContext : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The root provides it")

 public:
  AppContext(ServiceScope& scope, Router& router, QObject* parent = nullptr);

  ServiceScope& scope() const { return scope_; }
  Router& router() const { return router_; }

  void install(QQmlEngine& engine);
  // The context of the engine that created `qmlObject`; throws when none was installed.
  static AppContext& of(const QObject* qmlObject);
  static AppContext& of(const QQmlEngine* engine);

 private:
  ServiceScope& scope_;
  Router& router_;
};

}  // namespace tovak
