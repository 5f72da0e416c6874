#pragma once

#include <QQmlEngine>

void qml_register_types_Tovak();

namespace tovak::test {

// Makes `import Tovak` work in a test's engine, as the entry point does for the kiosk.
inline void useTovakModule(QQmlEngine& engine) {
  static const bool registered = (qml_register_types_Tovak(), true);
  (void)registered;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

}  // namespace tovak::test
