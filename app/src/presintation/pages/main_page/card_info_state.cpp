#include "card_info_state.h"

#include "app_context.h"
#include "lister_tap_floor_cubit.h"
#include "routers/app_router.h"
#include "scope/service_scope.h"
#include "src/repositories/house_repository.h"

#include <QVariantMap>

namespace tovak {

CardInfoState::CardInfoState(QObject* parent) : QObject(parent) {}

CardInfoState::CardInfoState(Sections section, ServiceScope& scope, Router& router, QObject* parent)
    : QObject(parent) {
  section_ = section;
  attach(scope, router);
}

CardInfoState::~CardInfoState() {
  if (floorsCubit_) floorsCubit_->close();
}

void CardInfoState::setFirstSection(bool first) {
  const Sections section = first ? Sections::first : Sections::second;
  if (section == section_) return;
  section_ = section;
  Q_EMIT changed();
}

void CardInfoState::componentComplete() {
  AppContext& context = AppContext::of(this);
  attach(context.scope(), context.router());
}

void CardInfoState::attach(ServiceScope& scope, Router& router) {
  scope_ = &scope;
  router_ = &router;
  floorsCubit_ = std::make_shared<GetFloorsInfoNorvCubit>(scope.get<HouseRepository>());
  floorsSubscription_ = floorsCubit_->watch([this](const GetFloorsInfoNorvState& state) {
    if (const auto* loaded = std::get_if<GetingFloorsInfoNorvState>(&state)) {
      floors_.emplace();
      for (const std::optional<Floorinfo>& floor : loaded->floors)
        if (floor) floors_->push_back(*floor);
      Q_EMIT changed();
    }
  });
  floorsCubit_->queryGetFloorsMenu(section_);
}

void CardInfoState::tapTile(int index) {
  if (!floors_ || index < 0 || index >= static_cast<int>(floors_->size())) return;
  Floorinfo& chosen = (*floors_)[static_cast<std::size_t>(index)];
  chosenIndex_ = index;
  chosenFloorId_ = chosen.id;
  for (Floorinfo& floor : *floors_) floor.selected = false;
  chosen.selected = true;
  Q_EMIT changed();
  scope_->get<ListerTapFloorCubit>()->floorTap(chosen.number, chosen.id, section_);
}

void CardInfoState::chooseFlat() {
  if (chosenFloorId_.isEmpty() || !floors_) return;
  const Floorinfo& floor = (*floors_)[static_cast<std::size_t>(chosenIndex_)];
  router_->push(SelectFlatRoute(SelectFlatRouteArgs(section_, chosenFloorId_, floor.number, floor.flat_count)));
}

QVariantList CardInfoState::tiles() const {
  QVariantList tiles;
  if (!floors_) return tiles;
  for (const Floorinfo& floor : *floors_)
    tiles << QVariantMap{{"number", QVariant::fromValue<qint64>(floor.number)}, {"selected", floor.selected}};
  return tiles;
}

}  // namespace tovak
