#pragma once

// The kiosk under systemd's watchdog (the package's unit: Type=notify with
// WatchdogSec=): READY=1 once the window has shown its first frame, then
// WATCHDOG=1 from the UI thread's event loop at a third of the watchdog's
// time. A UI thread that stops (a deadlock, an endless loop, a display driver
// hang) stops the pings, and systemd kills the kiosk and starts it again.
// Not started by systemd (no NOTIFY_SOCKET: the demo, the tests), it does
// nothing.

#include <QMetaObject>
#include <QTimer>

class QQuickWindow;

namespace tovak {

class ServiceWatchdog {
 public:
  explicit ServiceWatchdog(QQuickWindow& window);
  ~ServiceWatchdog();
  ServiceWatchdog(const ServiceWatchdog&) = delete;
  ServiceWatchdog& operator=(const ServiceWatchdog&) = delete;

 private:
  QTimer ping_;
  QMetaObject::Connection firstFrame_;
};

}  // namespace tovak
