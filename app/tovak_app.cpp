#include "tovak_app.h"

#include "env/env.h"
#include "log/log.h"
#include "services/answers_ahead/answers_from_env.h"
#include "services/asset_bundle.h"
#include "services/converter_svg_to_png/plan_drawing_options.h"
#include "services/custom_image_cache.h"
#include "services/heap_trim.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "services/fleet/fleet.h"
#include "services/idle_video.h"
#include "services/office_hours/office_hours.h"
#include "services/plans_ahead/plans_ahead.h"
#include "services/service_watchdog.h"
#include "services/visit_log/visit_log.h"
#include "shared_objects.h"
#include "svg/plan_drawing.h"
#include "time/wall_clock.h"

#include <QLocale>
#include <QQuickItem>
#include <QQuickView>

namespace tovak {

TovakApp::TovakApp(QObject* parent, SystemParts parts)
    : QObject(parent),
      httpClient_(std::make_unique<HttpClient>(answersAheadOn() ? withAnswersAhead(httpOptions(Env::instance().get("BASE_URL")))
                                                                : httpOptions(Env::instance().get("BASE_URL")))),
      parts_(std::move(parts)) {}

TovakApp::~TovakApp() {
  if (fleet_) fleet_->finish();
}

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
  namePort_ = Env::instance().get(QStringLiteral("NAME_PORT"));
  // ANSWERS_AHEAD: before the repositories, which take the kept answers.
  registerAnswersAhead(scope_, *httpClient_);
  registerSharedObjects(scope_, *httpClient_, *router_, namePort_, parts_.lampClock,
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
  // OPEN_HOURS: last, so that its watch on touches comes before the others'.
  if (std::optional<OpenHours> schedule = OfficeHours::scheduleFromEnv()) {
    if (!parts_.wallClock) parts_.wallClock = (systemWallClock_ = std::make_unique<SystemWallClock>()).get();
    officeHours_ = std::make_unique<OfficeHours>(
        std::move(*schedule), *router_, scope_, idleVideo_.get(), *parts_.wallClock, QTimeZone::systemTimeZone(),
        parts_.displayPower ? parts_.displayPower() : native::DisplayPower::system());
    view.rootObject()->setProperty("officeHours", QVariant::fromValue(static_cast<QObject*>(officeHours_.get())));
  }
  startFleet(view);
}

void TovakApp::startFleet(QQuickView& view) {
  std::optional<FleetConfig> config = FleetConfig::fromEnvLogged();
  if (!config) return;
  Fleet::Parts parts;
  parts.window = &view;
  parts.health = [this, &view] { return healthFacts(view); };
  parts.lighting = [this]() -> WritePortCommandCubit& { return *scope_.get<WritePortCommandCubit>(); };
  parts.touched = [this] {
    if (idleVideo_) idleVideo_->touched();
  };
  parts.asleep = [this] { return officeHours_ && officeHours_->state() == OfficeHours::State::asleep; };
  if (scope_.provides<VisitLog>()) parts.visitLog = scope_.get<VisitLog>();
  fleet_ = std::make_unique<Fleet>(std::move(*config), std::move(parts));
  if (officeHours_) connect(officeHours_.get(), &OfficeHours::stateChanged, fleet_.get(), &Fleet::sleepingChanged);
  // "ready" once the window shows its first frame.
  auto firstFrame = std::make_shared<QMetaObject::Connection>();
  *firstFrame = connect(&view, &QQuickWindow::frameSwapped, fleet_.get(), [this, firstFrame] {
    disconnect(*firstFrame);
    fleet_->ready();
  });
  fleet_->start();
}

FleetHealthFacts TovakApp::healthFacts(QQuickView& view) {
  FleetHealthFacts facts;
  facts.version = QStringLiteral(TOVAK_VERSION);
  facts.startedAt = startedAt_;
  if (namePort_.isEmpty()) {
    facts.lampLine = {QStringLiteral("none"), startedAt_};
  } else if (scope_.isCreated<WritePortCommandCubit>()) {
    const ComPortCommands& line = scope_.get<WritePortCommandCubit>()->link();
    facts.lampLine = {line.isLineDown() ? QStringLiteral("down") : QStringLiteral("up"), line.lineStateSince()};
  } else {
    // Opened at the first lamp: no fault known before it.
    facts.lampLine = {QStringLiteral("up"), startedAt_};
  }
  const HttpClient::PeerHealth& server = httpClient_->peerHealth();
  facts.salesServer = {server.lastOkAt, server.fault, server.faultSince};
  if (const PlanDrawing* drawing = PlanDrawing::of(view.engine())) {
    facts.renderers = {drawing->rendererRestarts(), drawing->drawingsGivenUp()};
    if (const std::shared_ptr<PlanStore>& store = drawing->store()) {
      const PlanStore::Usage usage = store->usage();
      facts.planStore = FleetHealthFacts::PlanStore{usage.bytes, usage.entries};
    }
  }
  facts.residentMb = static_cast<double>(native::residentBytes()) / 1e6;
  if (scope_.provides<VisitLog>()) {
    const VisitLog::Counts counts = scope_.get<VisitLog>()->counts();
    facts.visitLog = FleetHealthFacts::VisitLog{counts.rows, counts.unsent, counts.dropped};
  }
  facts.route = router_->topRouteName();
  return facts;
}

}  // namespace tovak
