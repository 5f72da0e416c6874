#pragma once

#include "app_context.h"
#include "http/http_client.h"
#include "routers/app_router.h"
#include "scope/service_scope.h"

#include <QObject>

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

class TovakApp : public QObject {
  Q_OBJECT

 public:
  // The root's state: the shared HTTP client on BASE_URL + "/api/". The
  // lamps' delay is counted on `lampClock` when one is given (a test's, which
  // it advances), else on the event loop's.
  explicit TovakApp(QObject* parent = nullptr, DeadlineClock* lampClock = nullptr);
  ~TovakApp() override;

  static HttpOptions httpOptions(const QString& baseUrl);

  // Registers the shared objects, creates the router and shows `Start` in `view`.
  void run(QQuickView& view);

  HttpClient& httpClient() { return *httpClient_; }
  ServiceScope& scope() { return scope_; }
  AppRouter& router() { return *router_; }

 private:
  std::unique_ptr<HttpClient> httpClient_;
  DeadlineClock* const lampClock_;
  ServiceScope scope_;
  std::unique_ptr<AppRouter> router_;
  std::unique_ptr<AppContext> context_;
  std::unique_ptr<IdleVideoTimer> idleVideo_;
  std::unique_ptr<HeapTrim> heapTrim_;
  std::unique_ptr<ServiceWatchdog> watchdog_;
  std::unique_ptr<PlansAhead> plansAhead_;
};

}  // namespace tovak
