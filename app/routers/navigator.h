#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace tovak {

class Router;

// Navigation for pages whose controls need no arguments from C++:
// `Navigator.back()`, `Navigator.forcePop()`.
class Navigator : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit Navigator(Router& router);
  static Navigator* create(QQmlEngine* engine, QJSEngine*);

  Q_INVOKABLE bool back();
  Q_INVOKABLE bool forcePop();

 private:
  Router& router_;
};

}  // namespace tovak
