/*
 * Loads one section's floors into tiles and passes each touch on a tile to the other parts of the
 * program. The section has to be set before attach, which takes the shared objects from the scope,
 * watches the card's own floors cubit and then sends the request. Answers come back through that
 * watch, while touches go out through the shared tap cubit that the floor overlays watch too.
 * chooseFlat builds its route from the index and id that tapTile stored.
 */
#include "card_info_state.h"

#include "app_context.h"
#include "log/log.h"
#include "routers/app_router.h"
#include "scope/service_scope.h"
#include "services/answers_ahead/answers_ahead.h"
#include "services/visit_log/visit_log.h"
#include "src/presintation/shared/floor_plan_pictures.h"
#include "src/repositories/house_repository.h"

namespace tovak {

CardInfoState::CardInfoState(QObject* parent) : QObject(parent) {}

CardInfoState::CardInfoState(Sections section, ServiceScope& scope, Router& router, QObject* parent)
    : QObject(parent), section_(section) {
  attach(scope, router);
}

CardInfoState::~CardInfoState() {
  // Null if the card never completed. The request is started with a shared pointer to the cubit,
  // which may thus outlive the card, so it is closed explicitly.
  if (floorsCubit_) floorsCubit_->close();
}

void CardInfoState::setSection(SectionsEnum::Value value) {
  const Sections section = SectionsEnum::toSections(value);
  if (section == section_) return;
  if (attached_) {
    qCWarning(lcApp) << "A section card's section is set once; it stays" << toString(section_);
    return;
  }
  section_ = section;
  Q_EMIT sectionChanged();
}

void CardInfoState::componentComplete() {
  AppContext& context = AppContext::of(this);
  attach(context.scope(), context.router());
}

void CardInfoState::attach(ServiceScope& scope, Router& router) {
  attached_ = true;
  router_ = &router;
  tapFloor_ = scope.get<ListerTapFloorCubit>();
  if (scope.provides<VisitLog>()) visitLog_ = scope.get<VisitLog>();
  if (scope.provides<AnswersAhead>()) ahead_ = scope.get<AnswersAhead>();
  floorsCubit_ = std::make_shared<GetFloorsInfoNorvCubit>(scope.get<HouseRepository>());
  // Watched before the request below, so an answer that comes at once is not missed.
  floorsSubscription_ = floorsCubit_->watch([this](const GetFloorsInfoNorvState& state) {
    const auto* arrived = std::get_if<GetingFloorsInfoNorvState>(&state);
    if (!arrived) return;
    std::vector<Floorinfo> floors;
    for (const std::optional<Floorinfo>& floor : arrived->floors)
      if (floor) floors.push_back(*floor);
    // The floor plans are the card's next step.
    if (ahead_) ahead_->sectionShown(section_, floors);
    // Moved only now, because sectionShown still needs the list.
    tiles_.setFloors(std::move(floors));
    // exchange returns the old value, so the signal goes out for the first answer only; a kept
    // answer followed by a fresh one sets the tiles twice but signals once.
    if (!std::exchange(loaded_, true)) Q_EMIT loadedChanged();
  });
  floorsCubit_->queryGetFloorsMenu(section_);
}

void CardInfoState::tapTile(int index) {
  if (index < 0 || index >= tiles_.rowCount()) return;
  chosenIndex_ = index;
  chosenFloorId_ = tiles_.floors()[static_cast<std::size_t>(index)].id;
  tiles_.choose(index);
  // choose changes only the marks, not the order, so the index still names the same floor.
  const Floorinfo& chosen = tiles_.floors()[static_cast<std::size_t>(index)];
  if (QString plan = floorPlanPath(section_, chosen.number); plan != chosenFloorPlan_) {
    chosenFloorPlan_ = std::move(plan);
    Q_EMIT chosenFloorPlanChanged();
  }
  tapFloor_->floorTap(chosen.number, chosen.id, section_);
  if (ahead_) ahead_->floorChosen(section_, chosen.id);
  if (visitLog_) visitLog_->floorTileTouched(section_, chosen.number, chosen.id);
}

void CardInfoState::chooseFlat() {
  // chosenIndex_ starts at 0, which is also a real row, so the empty id is what tells that no tile
  // was touched.
  if (chosenFloorId_.isEmpty()) return;
  const Floorinfo& floor = tiles_.floors()[static_cast<std::size_t>(chosenIndex_)];
  router_->push(SelectFlatRoute(SelectFlatRouteArgs(section_, chosenFloorId_, floor.number, floor.flat_count)));
}

}  // namespace tovak
