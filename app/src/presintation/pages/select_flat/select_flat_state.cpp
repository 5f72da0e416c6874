/*
 * Takes one floor's plan from its arguments to a touch on an apartment. The arguments arrive
 * through the setters or open(); start() then builds a child scope with its own bloc, watches it
 * and sends the request. Each state that comes back passes through onState(), which for a floor
 * switches the lamps, fills the outline model and turns the page. A non-null bloc_ marks the
 * start: from then on the setters refuse changes, so the title, the outline tables and the request
 * keep describing the same floor.
 */
#include "select_flat_state.h"

#include "app_context.h"
#include "log/log.h"
#include "routers/app_router.h"
#include "services/answers_ahead/answers_ahead.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "services/visit_log/visit_log.h"
#include "src/repositories/flats_repository.h"
#include "src/repositories/house_repository.h"

namespace tovak {

_SelectFlatScreenState::_SelectFlatScreenState(QObject* parent) : QObject(parent) {}

_SelectFlatScreenState::~_SelectFlatScreenState() {
  // A screen that was destroyed before start() ran has no bloc to close.
  if (bloc_) bloc_->close();
}

// Guard and log in one: true once start() has created the bloc, and a setter turned away by it
// leaves a warning.
bool _SelectFlatScreenState::argumentsFixed() const {
  if (bloc_) qCWarning(lcApp) << "The floor plan keeps the floor it was opened with";
  return bloc_ != nullptr;
}

void _SelectFlatScreenState::setSections(SectionsEnum::Value sections) {
  if (argumentsFixed()) return;
  sections_ = SectionsEnum::toSections(sections);
  Q_EMIT argumentsChanged();
}

void _SelectFlatScreenState::setIdFloor(const QString& idFloor) {
  if (argumentsFixed()) return;
  idFloor_ = idFloor;
  Q_EMIT argumentsChanged();
}

void _SelectFlatScreenState::setNumberFlat(qint64 numberFlat) {
  if (argumentsFixed()) return;
  numberFlat_ = numberFlat;
  Q_EMIT argumentsChanged();
}

void _SelectFlatScreenState::setFlatCount(qint64 flatCount) {
  if (argumentsFixed()) return;
  flatCount_ = flatCount;
  Q_EMIT argumentsChanged();
}

void _SelectFlatScreenState::componentComplete() {
  // QML calls this after the initial property values are set, so start() reads the route's final
  // arguments.
  AppContext& context = AppContext::of(this);
  start(context.scope(), context.router());
}

void _SelectFlatScreenState::open(Sections sections, QString idFloor, qint64 numberFlat, qint64 flatCount,
                                  ServiceScope& scope, Router& router) {
  // Written past the setters, so a single argumentsChanged covers all four values.
  sections_ = sections;
  idFloor_ = std::move(idFloor);
  numberFlat_ = numberFlat;
  flatCount_ = flatCount;
  Q_EMIT argumentsChanged();
  start(scope, router);
}

void _SelectFlatScreenState::start(ServiceScope& scope, Router& router) {
  // Held without ownership: the router must outlive this object. openApartment() and goBack() use
  // the pointer unchecked, so they need start() to have run.
  router_ = &router;
  lighting_ = scope.lazy<WritePortCommandCubit>();
  // These three services are optional. Where the scope does not provide one, its member stays
  // empty and is tested before use.
  if (scope.provides<ModelMirror>()) mirrored_ = scope.get<ModelMirror>()->pageOnTop();
  if (scope.provides<VisitLog>()) visitLog_ = scope.get<VisitLog>();
  if (scope.provides<AnswersAhead>()) ahead_ = scope.get<AnswersAhead>();
  if (visitLog_) visitLog_->floorPlanOpened(sections_, numberFlat_, idFloor_);
  // The screen's own holder, found by type inside the screen in place of the root's.
  screenScope_ = std::make_unique<ServiceScope>(&scope);
  screenScope_->provideValue(
      std::make_shared<ApartmentInfoBloc>(scope.get<FlatsRepository>(), scope.get<HouseRepository>()));
  bloc_ = screenScope_->get<ApartmentInfoBloc>();
  // Watching comes before add(), so a state emitted while the event is being handled still reaches
  // onState().
  subscription_ = bloc_->watch([this](const ApartmentInfoState& state) { onState(state); });
  bloc_->add(GetApartamentsByIdFloorFilter{idFloor_, sections_, numberFlat_});
}

void _SelectFlatScreenState::onState(const ApartmentInfoState& state) {
  // States other than a floor or an error leave the page alone, so Waiting lasts until one of the
  // two arrives.
  if (const auto* floor = std::get_if<FloorInfoState>(&state)) {
    lightFloor(*floor->floor);
    showFloor(*floor->floor);
  } else if (std::holds_alternative<FloorErrorState>(state)) {
    setPage(Page::Error);
  }
}

void _SelectFlatScreenState::lightFloor(const InfoApartment& floor) {
  std::vector<int> lamps;
  for (const FlatSetPtr& flat : floor.flat_set) lamps.push_back(static_cast<int>(flat->number));
  // All off at once, then each listed apartment 500 ms later, in list order;
  // with the model mirror, again whenever the plan comes back on top.
  if (mirrored_)
    mirrored_.show(std::move(lamps));
  else
    lighting_->showOnly(lamps);
}

void _SelectFlatScreenState::showFloor(const InfoApartment& floor) {
  const PoligonTables tables = choosePoligonTables(sections_, numberFlat_);
  std::vector<ModelPoligon> poligons;
  for (const FlatSetPtr& flat : floor.flat_set) {
    // An apartment without a place is skipped instead of failing the floor: five listed with one
    // unplaced give four outlines.
    if (std::optional<ModelPoligon> poligon = modelPoligon(*flat, tables, sections_, numberFlat_)) {
      poligons.push_back(std::move(*poligon));
    } else {
      // Its lamp is lit all the same; the plan has no place to show it.
      qCWarning(lcApp).noquote() << QStringLiteral("No outline place for apartment %1 on floor %2 of %3")
                                        .arg(flat->number)
                                        .arg(numberFlat_)
                                        .arg(toString(sections_));
    }
  }
  // The outlines are in the model before the page turns, so a handler of pageChanged finds them
  // ready.
  poligons_.setPoligons(std::move(poligons));
  setPage(Page::Floor);
  // The apartments' cards are the plan's next step.
  if (ahead_) ahead_->floorShown(floor);
}

void _SelectFlatScreenState::setPage(Page page) {
  // A repeated floor answer replaces the outlines above but sends no second pageChanged.
  if (page == page_) return;
  page_ = page;
  Q_EMIT pageChanged();
}

std::optional<std::int64_t> _SelectFlatScreenState::listedNumber(const QString& flatId) const {
  const auto* floor = bloc_ ? std::get_if<FloorInfoState>(&bloc_->state()) : nullptr;
  if (!floor) return std::nullopt;
  // Ids are compared as decimal text: id 42 matches "42" but not "042".
  for (const FlatSetPtr& flat : floor->floor->flat_set)
    if (QString::number(flat->id) == flatId) return flat->number;
  return std::nullopt;
}

void _SelectFlatScreenState::openApartment(const QString& flatId) {
  if (visitLog_) visitLog_->cardOpened(flatId, listedNumber(flatId), CardOrigin::plan);
  router_->push(ApartmentInfoRoute(ApartmentInfoRouteArgs(flatId)));
}

void _SelectFlatScreenState::goBack() { router_->pop(); }

}  // namespace tovak
