#include "services/heap_trim.h"

#include "router/router.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tovak {
namespace {

void returnFreePages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

HeapTrim::HeapTrim(Router& router, std::function<void()> trim, QObject* parent)
    : QObject(parent), trim_(trim ? std::move(trim) : returnFreePages) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettle);
  // Each removal starts the wait again, so a burst of them trims once.
  connect(&router, &Router::rowsRemoved, &settle_, qOverload<>(&QTimer::start));
  connect(&router, &Router::modelReset, &settle_, qOverload<>(&QTimer::start));
  // Trimming a large heap takes milliseconds: never on the UI thread.
  connect(&settle_, &QTimer::timeout, this, [trim = trim_] { QThreadPool::globalInstance()->start(trim); });
}

}  // namespace tovak
