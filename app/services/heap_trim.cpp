#include "services/heap_trim.h"

#include "native/native.h"
#include "router/router.h"

#include <QThreadPool>

namespace tovak {

HeapTrim::HeapTrim(Router& router, std::function<void()> trim, QObject* parent)
    : QObject(parent), trim_(trim ? std::move(trim) : native::releaseFreeHeap) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettle);
  // Each removal starts the wait again, so a burst of them trims once.
  connect(&router, &Router::rowsRemoved, &settle_, qOverload<>(&QTimer::start));
  connect(&router, &Router::modelReset, &settle_, qOverload<>(&QTimer::start));
  // Trimming a large heap takes milliseconds: never on the UI thread.
  connect(&settle_, &QTimer::timeout, this, [trim = trim_] { QThreadPool::globalInstance()->start(trim); });
}

}  // namespace tovak
