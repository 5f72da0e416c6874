#include "services/service_watchdog.h"

#include "native/native.h"

#include <QQuickWindow>

namespace tovak {

ServiceWatchdog::ServiceWatchdog(QQuickWindow& window) {
  if (!qEnvironmentVariableIsSet("NOTIFY_SOCKET")) return;
  // After the first frame: a kiosk whose window never shows is not ready.
  firstFrame_ = QObject::connect(&window, &QQuickWindow::frameSwapped, &ping_, [this] {
    QObject::disconnect(firstFrame_);
    native::notifyServiceManager("READY=1");
  }, Qt::QueuedConnection);
  const std::chrono::microseconds watchdog = native::serviceWatchdogInterval();
  if (watchdog.count() <= 0) return;
  // From the UI thread's loop, so that only a loop that runs keeps the kiosk alive.
  QObject::connect(&ping_, &QTimer::timeout, [] { native::notifyServiceManager("WATCHDOG=1"); });
  ping_.start(std::chrono::duration_cast<std::chrono::milliseconds>(watchdog / 3));
}

ServiceWatchdog::~ServiceWatchdog() { QObject::disconnect(firstFrame_); }

}  // namespace tovak
