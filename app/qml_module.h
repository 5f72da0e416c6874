#pragma once

class QQmlEngine;

namespace tovak {

// Makes the application's QML module (URI Tovak, compiled into this
// library) importable in `engine`.
void installAppQmlModule(QQmlEngine& engine);

}  // namespace tovak
