#pragma once

#include "app_context.h"
#include "http/http_client.h"
#include "routers/app_router.h"
#include "scope/service_scope.h"

#include "native/native.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

class QQuickView;

namespace tovak {

// The root: owns, for the whole run, the shared HTTP client, the shared
// objects found by type and the router, and puts the application element
// `Start` into the view.
class DeadlineClock;
class IdleVideoTimer;
class HeapTrim;
class ServiceWatchdog;
class PlansAhead;
class OfficeHours;
class WallClock;
class Fleet;
struct FleetHealthFacts;

// What the root takes from the system unless given others (a test's clocks,
// which it advances, and a display it records).
struct TovakAppSystemParts {
  DeadlineClock* lampClock = nullptr;  // the lamps' delay; the event loop's
  WallClock* wallClock = nullptr;      // the office's hours; the system's
  std::function<std::unique_ptr<native::DisplayPower>()> displayPower;  // the system's display
};

class TovakApp : public QObject {
  Q_OBJECT

 public:
  using SystemParts = TovakAppSystemParts;

  // The root's state: the shared HTTP client on BASE_URL + "/api/".
  explicit TovakApp(QObject* parent = nullptr, SystemParts parts = {});
  // At a clean exit the fleet is told the kiosk stopped.
  ~TovakApp() override;

  static HttpOptions httpOptions(const QString& baseUrl);

  // Registers the shared objects, creates the router and shows `Start` in `view`.
  void run(QQuickView& view);

  // FLEET_BROKER: the kiosk's fleet; none without it.
  Fleet* fleet() const { return fleet_.get(); }
  OfficeHours* officeHours() const { return officeHours_.get(); }

  HttpClient& httpClient() { return *httpClient_; }
  ServiceScope& scope() { return scope_; }
  AppRouter& router() { return *router_; }

 private:
  void startFleet(QQuickView& view);
  FleetHealthFacts healthFacts(QQuickView& view);

  std::unique_ptr<HttpClient> httpClient_;
  SystemParts parts_;
  ServiceScope scope_;
  std::unique_ptr<AppRouter> router_;
  std::unique_ptr<AppContext> context_;
  std::unique_ptr<IdleVideoTimer> idleVideo_;
  std::unique_ptr<HeapTrim> heapTrim_;
  std::unique_ptr<ServiceWatchdog> watchdog_;
  std::unique_ptr<PlansAhead> plansAhead_;
  std::unique_ptr<WallClock> systemWallClock_;
  std::unique_ptr<OfficeHours> officeHours_;
  std::unique_ptr<Fleet> fleet_;
  QDateTime startedAt_ = QDateTime::currentDateTimeUtc();
  QString namePort_;
};

}  // namespace tovak
