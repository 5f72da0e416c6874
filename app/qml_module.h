#pragma once

class QQmlEngine;

namespace tovak {

// Makes the application's QML module (URI Tovak, compiled into this
// library) importable in `engine`, with what its elements find there: the
// plans' drawing (after the asset bundle is known).
void installAppQmlModule(QQmlEngine& engine);

}  // namespace tovak
