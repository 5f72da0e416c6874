#include "qml_module.h"

#include <QQmlEngine>

void qml_register_types_Tovak();

namespace tovak {

void installAppQmlModule(QQmlEngine& engine) {
  static const bool registered = [] {
    qml_register_types_Tovak();
    return true;
  }();
  (void)registered;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

}  // namespace tovak
