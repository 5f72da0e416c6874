/*
 * Hands deliveries to Qt's event queue, so they run after post() returns.
 */
#include "state/state_holder.h"

#include <QMetaObject>

namespace tovak {

void StateHolderBase::post(std::function<void()> delivery) {
  QMetaObject::invokeMethod(&queueContext_, std::move(delivery), Qt::QueuedConnection);
}

}  // namespace tovak
