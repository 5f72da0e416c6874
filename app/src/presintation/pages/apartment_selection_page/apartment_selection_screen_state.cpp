#include "apartment_selection_screen_state.h"

#include "apartment_sort_cubit.h"
#include "app_context.h"
#include "filter_labels.h"
#include "routers/app_router.h"
#include "scope/service_scope.h"
#include "services/answers_ahead/answers_ahead.h"
#include "services/visit_log/visit_log.h"

namespace tovak {

ApartmentSelectionScreenState::ApartmentSelectionScreenState(QObject* parent) : QObject(parent) {}

ApartmentSelectionScreenState::ApartmentSelectionScreenState(ServiceScope& scope, Router& router, QObject* parent)
    : QObject(parent) {
  attach(scope, router);
}

void ApartmentSelectionScreenState::componentComplete() {
  AppContext& context = AppContext::of(this);
  attach(context.scope(), context.router());
}

void ApartmentSelectionScreenState::attach(ServiceScope& scope, Router& router) {
  router_ = &router;
  bloc_ = scope.get<ApartmentInfoBloc>();
  if (scope.provides<VisitLog>()) visitLog_ = scope.get<VisitLog>();
  if (scope.provides<AnswersAhead>()) ahead_ = scope.get<AnswersAhead>();
  if (visitLog_) visitLog_->listOpened();
  screenScope_ = std::make_unique<ServiceScope>(&scope);
  screenScope_->provide<ApartmentSortCubit>([](ServiceScope&) { return std::make_shared<ApartmentSortCubit>(); });
  sort_ = screenScope_->get<ApartmentSortCubit>();
  // A list left from an earlier visit shows until the new request starts;
  // the model waits for the answer.
  onState(bloc_->state());
  if (scope.provides<ModelMirror>()) mirrored_ = scope.get<ModelMirror>()->pageOnTop();
  subscription_ = bloc_->watch([this](const ApartmentInfoState& state) {
    onState(state);
    if (std::holds_alternative<LoadedApartmentState>(state)) lightShown();
  });
  sortSubscription_ = sort_->watch([this](const int&) {
    showSorted();
    if (!loading_) lightShown();
  });
  bloc_->add(QueryApartmentsInfo{});
}

void ApartmentSelectionScreenState::lightShown() { mirrored_.showApartments(apartments_.flats()); }

void ApartmentSelectionScreenState::onState(const ApartmentInfoState& state) {
  // The filter dialog asks the root holder for the saved choices; that answer
  // is not a list request, and the list shown stays.
  if (std::holds_alternative<LoadedFilterUserDataState>(state)) return;
  const auto* loaded = std::get_if<LoadedApartmentState>(&state);
  const bool loading = loaded == nullptr;
  if (loaded) {
    // The server's answer in place of the kept one of the same request
    // changes the list where the visitor stands.
    const bool checkedAgain = loaded->asked != 0 && loaded->asked == receivedFor_;
    received_ = loaded->flats;
    receivedFor_ = loaded->asked;
    showSorted(checkedAgain ? ApartmentListModel::Change::inPlace : ApartmentListModel::Change::newList);
    // The first entries' cards are the list's next step.
    if (ahead_) ahead_->listShown(apartments_.flats());
  }
  if (loading != loading_) {
    loading_ = loading;
    Q_EMIT loadingChanged();
  }
}

void ApartmentSelectionScreenState::showSorted(ApartmentListModel::Change change) {
  apartments_.setFlats(sortedByPrice(received_, sort_ ? sort_->state() : 0), change);
  Q_EMIT listChanged();
}

QString ApartmentSelectionScreenState::countText() const {
  return apartment_list::countText(apartments_.flats().size());
}

void ApartmentSelectionScreenState::openMenu() {
  if (router_) router_->push(MenuRoute());
}

void ApartmentSelectionScreenState::openApartment(int row) {
  if (!router_ || row < 0 || row >= apartments_.rowCount()) return;
  const FlatNewInfo& flat = apartments_.flats()[static_cast<std::size_t>(row)];
  if (visitLog_) visitLog_->cardOpened(QString::number(flat.id), flat.number, CardOrigin::list);
  router_->push(ApartmentInfoRoute(ApartmentInfoRouteArgs(QString::number(flat.id))));
}

}  // namespace tovak
