#include "tovak_app.h"

#include "env/env.h"
#include "log/log.h"
#include "services/asset_bundle.h"
#include "services/converter_svg_to_png/plan_drawing_options.h"
#include "services/custom_image_cache.h"
#include "services/heap_trim.h"
#include "services/idle_video.h"
#include "services/plans_ahead/plans_ahead.h"
#include "services/service_watchdog.h"
#include "shared_objects.h"
#include "svg/plan_drawing.h"

#include <QLocale>
#include <QQuickItem>
#include <QQuickView>

namespace tovak {

TovakApp::TovakApp(QObject* parent, DeadlineClock* lampClock)
    : QObject(parent),
      httpClient_(std::make_unique<HttpClient>(httpOptions(Env::instance().get("BASE_URL")))),
      lampClock_(lampClock) {}

TovakApp::~TovakApp() = default;

HttpOptions TovakApp::httpOptions(const QString& baseUrl) {
  HttpOptions options;
  options.baseUrl = QUrl(baseUrl + QStringLiteral("/api/"));
  options.contentType = QStringLiteral("application/json");
  // An answer of the sales server is a few kilobytes, there in well under a
  // second; these limits only end a connection that went silent (a router
  // rebooted under it) or an answer trickling in, so that the screen's own
  // failure rule applies and the next touch asks again. 10 s covers a slow
  // name lookup, TCP and TLS on a poor uplink, and a server busy for seconds.
  options.connectTimeout = std::chrono::seconds(10);
  options.receiveTimeout = std::chrono::seconds(10);
  options.answerDeadline = std::chrono::seconds(30);
  // The largest answer is the unfiltered search list: half a megabyte for the
  // demo's 256 apartments, some 2 MB for a project of a thousand. An answer
  // past 16 MB is not read further.
  options.maxBodyBytes = 16 << 20;
  return options;
}

void TovakApp::run(QQuickView& view) {
  // PLANS_AHEAD: the plan drawing keeps its drawings on disk, before the
  // first plan view asks.
  const std::shared_ptr<PlanStore> store = planStoreFromEnv();
  if (PlanDrawing* drawing = PlanDrawing::of(view.engine()); store && drawing) drawing->keepOnDisk(store);
  router_ = std::make_unique<AppRouter>();
  registerSharedObjects(scope_, *httpClient_, *router_, Env::instance().get(QStringLiteral("NAME_PORT")), lampClock_,
                        Env::instance().isOn(QStringLiteral("LIGHT_SEARCH_RESULTS")));
  context_ = std::make_unique<AppContext>(scope_, *router_);
  context_->install(*view.engine());

  // Every visible text is fixed Russian; the one supported locale only
  // governs what the toolkit formats itself.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

  view.setInitialProperties({{QStringLiteral("router"), QVariant::fromValue(static_cast<QObject*>(router_.get()))}});
  view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tovak/Start.qml")));
  if (view.status() == QQuickView::Error) {
    for (const QQmlError& error : view.errors()) qCCritical(lcApp).noquote() << error.toString();
    return;
  }
  view.setTitle(view.rootObject()->property("title").toString());
  // The fixed pictures start loading now; the first screen does not wait for them.
  CustomImageCache::cachingImages(*view.rootObject());
  if (const auto idle = IdleVideoTimer::idleFromEnv())
    idleVideo_ = std::make_unique<IdleVideoTimer>(*router_, scope_, *idle,
                                                  Env::instance().isOn(QStringLiteral("IDLE_LIGHT_SHOW")));
  heapTrim_ = std::make_unique<HeapTrim>(*router_);
  watchdog_ = std::make_unique<ServiceWatchdog>(view);
  // Idle stretches draw ahead into the same store.
  if (store) {
    PlanWalk::Options walk;
    walk.sales = httpClient_->options();
    walk.renderer = planDrawingOptions(AssetBundle::folder()).renderer;
    plansAhead_ = std::make_unique<PlansAhead>(view, std::move(walk), store);
  }
}

}  // namespace tovak
