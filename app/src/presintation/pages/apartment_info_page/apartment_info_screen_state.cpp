/*
 * Feeds the apartment card: a bloc of its own is asked for one apartment, and each state it emits
 * becomes the texts, features and code address that QML reads. attach() does the wiring, called
 * from componentComplete() under QML or from the constructor that takes a scope; after that
 * onState() drives the updates. The text getters store nothing and read the bloc's current state
 * through flat(). The model mirror, link and visit log are optional and taken only where the scope
 * provides them.
 */
#include "apartment_info_screen_state.h"

#include "src/presintation/shared/apartment_card_texts.h"
#include "app_context.h"
#include "routers/app_router.h"
#include "scope/service_scope.h"
#include "services/apartment_link/apartment_link.h"
#include "services/visit_log/visit_log.h"
#include "src/repositories/flats_repository.h"
#include "src/repositories/house_repository.h"

namespace tovak {

void ApartmentFeaturesModel::setLabels(QStringList labels) {
  // An unchanged list returns before the reset, so a second answer with the same features does not
  // make the view rebuild its tiles.
  if (labels == labels_) return;
  beginResetModel();
  labels_ = std::move(labels);
  endResetModel();
}

int ApartmentFeaturesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(labels_.size());
}

QVariant ApartmentFeaturesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= labels_.size() || role != LabelRole) return {};
  return labels_.at(index.row());
}

QHash<int, QByteArray> ApartmentFeaturesModel::roleNames() const { return {{LabelRole, "label"}}; }

ApartmentInfoScreenState::ApartmentInfoScreenState(QObject* parent) : QObject(parent) {}

ApartmentInfoScreenState::ApartmentInfoScreenState(QString flatId, ServiceScope& scope, Router& router, QObject* parent)
    : QObject(parent), flatId_(std::move(flatId)) {
  attach(scope, router);
}

ApartmentInfoScreenState::~ApartmentInfoScreenState() {
  // Null when attach() never ran, as for an object destroyed before its component was completed.
  if (bloc_) bloc_->close();
  // Its row in the visit log changes no more: the fleet may have it.
  if (visitLog_) visitLog_->cardClosed(flatId_);
}

// The id has to be in place before attach(), which makes the only request; a later change notifies
// QML but loads nothing.
void ApartmentInfoScreenState::setFlatId(const QString& flatId) {
  if (flatId == flatId_) return;
  flatId_ = flatId;
  Q_EMIT flatIdChanged();
}

// QML has assigned flatId by the time it calls this, which the constructor could not count on.
void ApartmentInfoScreenState::componentComplete() {
  AppContext& context = AppContext::of(this);
  attach(context.scope(), context.router());
}

void ApartmentInfoScreenState::attach(ServiceScope& scope, Router& router) {
  router_ = &router;
  // The page's own holder, in place of the root's: its filter choices are
  // never touched, and it goes with the page.
  bloc_ = std::make_shared<ApartmentInfoBloc>(scope.get<FlatsRepository>(), scope.get<HouseRepository>());
  if (scope.provides<ModelMirror>()) mirrored_ = scope.get<ModelMirror>()->pageOnTop();
  if (scope.provides<ApartmentLink>()) link_ = scope.get<ApartmentLink>();
  if (scope.provides<VisitLog>()) visitLog_ = scope.get<VisitLog>();
  // Watching starts before the event is added, so no state of the request is missed, and after the
  // optional services are set, because onState() uses them.
  subscription_ = bloc_->watch([this](const ApartmentInfoState& state) { onState(state); });
  bloc_->add(GetFlatNewInfoByIdEvent{flatId_});
}

void ApartmentInfoScreenState::onState(const ApartmentInfoState& state) {
  // The record comes from the bloc, not from `state`, so features and address share their source
  // with the getters.
  const FlatNewInfo* shown = flat();
  features_.setLabels(shown ? apartment_card::featureLabels(*shown) : QStringList());
  if (shown && link_) codeAddress_ = link_->offeredAddress(*shown).value_or(QString());
  // Features and address are set before this signal, since QML rereads the bound properties when
  // it arrives.
  Q_EMIT changed();
  // Only an arrived record or a failure reaches the mirror; the loading state makes no call to it.
  if (const auto* loaded = std::get_if<GetFlatNewInfoState>(&state))
    mirrored_.showApartments({&loaded->flat, 1});
  else if (std::holds_alternative<FloorErrorState>(state))
    mirrored_.show({});
}

// The pointer leads into the bloc's current state, so it must not be held past the next state
// change.
const FlatNewInfo* ApartmentInfoScreenState::flat() const {
  if (!bloc_) return nullptr;
  const auto* loaded = std::get_if<GetFlatNewInfoState>(&bloc_->state());
  return loaded ? &loaded->flat : nullptr;
}

ApartmentInfoScreenState::Body ApartmentInfoScreenState::body() const {
  if (!bloc_) return Empty;
  if (std::holds_alternative<LoadingApartmentState>(bloc_->state())) return Loading;
  if (flat()) return Card;
  if (std::holds_alternative<FloorErrorState>(bloc_->state())) return Failed;
  // The initial state ends up here, as would any state this card does not ask for.
  return Empty;
}

void ApartmentInfoScreenState::openMenu() {
  if (router_) router_->push(MenuRoute());
}

void ApartmentInfoScreenState::goBack() {
  if (router_) router_->forcePop();
}

void ApartmentInfoScreenState::codeShown() {
  // An empty address returns before the exchange, so a call made too early does not use up the
  // single count. The first call with an address gets false back and goes on; the second gets true
  // and stops.
  if (codeAddress_.isEmpty() || std::exchange(codeCounted_, true) || !visitLog_) return;
  if (visitLog_) visitLog_->codeShown(flatId_);
}

QString ApartmentInfoScreenState::bigLayout() const { return flat() ? flat()->big_layout : QString(); }

QString ApartmentInfoScreenState::roomTitle() const {
  return flat() ? apartment_card::roomTitle(flat()->studio, flat()->room) : QString();
}

QString ApartmentInfoScreenState::areaText() const { return flat() ? apartment_card::areaText(flat()->area) : QString(); }

bool ApartmentInfoScreenState::hasBalcony() const { return flat() && flat()->has_balcony; }

bool ApartmentInfoScreenState::comfortClass() const {
  return flat() && apartment_card::isComfortClass(flat()->realty_class);
}

QString ApartmentInfoScreenState::floorText() const {
  return flat() ? apartment_card::floorText(flat()->floor, flat()->max_floor) : QString();
}

QString ApartmentInfoScreenState::pricePerMetreText() const {
  return flat() ? apartment_card::pricePerMetreText(flat()->actual_ppm) : QString();
}

QString ApartmentInfoScreenState::totalPriceText() const {
  return flat() ? apartment_card::totalPriceText(flat()->actual_price) : QString();
}

}  // namespace tovak
