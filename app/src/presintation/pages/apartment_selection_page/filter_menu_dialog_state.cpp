#include "filter_menu_dialog_state.h"

#include "apartment_selection_screen_state.h"
#include "apartment_sort_cubit.h"
#include "app_context.h"
#include "filter_labels.h"
#include "log/log.h"
#include "scope/service_scope.h"
#include "services/answers_ahead/answers_ahead.h"
#include "services/visit_log/visit_log.h"

#include <QQmlEngine>

namespace tovak {

FilterMenuDialogState::FilterMenuDialogState(QObject* parent) : QObject(parent) {}

FilterMenuDialogState::FilterMenuDialogState(ServiceScope& scope, QObject* parent) : QObject(parent) {
  attach(scope);
}

FilterMenuDialogState::~FilterMenuDialogState() = default;

void FilterMenuDialogState::componentComplete() {
  attach(search_ ? search_->screenScope() : AppContext::of(this).scope());
}

void FilterMenuDialogState::attach(ServiceScope& scope) {
  bloc_ = scope.get<ApartmentInfoBloc>();
  facets_ = scope.get<FilterDataBloc>();
  sort_ = scope.get<ApartmentSortCubit>();
  if (scope.provides<VisitLog>()) visitLog_ = scope.get<VisitLog>();
  if (scope.provides<AnswersAhead>()) {
    ahead_ = scope.get<AnswersAhead>();
    still_.setSingleShot(true);
    still_.setInterval(kStill);
    connect(&still_, &QTimer::timeout, this, [this] { ahead_->filterStill(bloc_->filter()); });
  }
  // The order the list is shown in, so that the row names what the visitor sees.
  sortKey_ = sort_->state();
  blocSubscription_ = bloc_->watch([this](const ApartmentInfoState& state) {
    if (const auto* loaded = std::get_if<LoadedFilterUserDataState>(&state)) saved_ = loaded->filter;
  });
  facetsSubscription_ = facets_->watch([this](const FilterDataState& state) { onFacets(state); });
  // The saved choices first: they arrive at once, before any facets answer,
  // and every save of a row carries the row's whole value.
  bloc_->add(FilterUserDataLoad{});
  if (const auto* loaded = std::get_if<LoadedFilterUserDataState>(&bloc_->state())) saved_ = loaded->filter;
  // Rows are built from the facets this opening asks for, never from an
  // earlier answer, so that they always start from the saved choices.
  facets_->add(RequestFilterData{});
}

void FilterMenuDialogState::dropRows() {
  if (!rooms_) return;
  // QML may still hold the old rows until it has seen the change.
  rooms_.release()->deleteLater();
  price_.release()->deleteLater();
  floor_.release()->deleteLater();
  Q_EMIT rowsChanged();
}

void FilterMenuDialogState::onFacets(const FilterDataState& state) {
  const auto* loaded = std::get_if<FilterDataLoaded>(&state);
  dropRows();
  if (!loaded || !loaded->facets) return;
  const std::vector<FacetsPtr>& facets = loaded->facets->facets;
  if (facets.size() <= kPriceFacet || !facets[kFloorFacet]->range || !facets[kPriceFacet]->range) {
    logFailure(lcApp(), QStringLiteral("facets without the floor or price range at their places (%1 facets)")
                          .arg(facets.size()));
    return;
  }
  QStringList choices;
  if (facets[kRoomFacet]->choices)
    for (const nlohmann::json& choice : *facets[kRoomFacet]->choices)
      choices << (choice.is_string() ? QString::fromStdString(choice.get<std::string>())
                                     : QString::fromStdString(choice.dump()));
  rooms_ = std::make_unique<FilterRoomWidgetState>(choices, bloc_);
  price_ = std::make_unique<FilterPriceWidgetState>(*facets[kPriceFacet]->range, bloc_);
  floor_ = std::make_unique<FilterFloorWidgetState>(*facets[kFloorFacet]->range, bloc_);
  for (QObject* row : std::initializer_list<QObject*>{rooms_.get(), price_.get(), floor_.get()})
    QQmlEngine::setObjectOwnership(row, QQmlEngine::CppOwnership);
  if (saved_) {
    rooms_->restore(*saved_);
    price_->restore(*saved_);
    floor_->restore(*saved_);
  }
  if (ahead_) {
    // Every change of a row's values starts the stretch again; the restored
    // values count as the first.
    const auto moved = [this] { still_.start(); };
    connect(rooms_.get(), &QAbstractItemModel::dataChanged, this, moved);
    connect(price_.get(), &FilterRangeRow::changed, this, moved);
    connect(floor_.get(), &FilterRangeRow::changed, this, moved);
    still_.start();
  }
  // The sort row is built with the others and announces its key.
  bloc_->add(FilterSortListSave{sortKey_});
  Q_EMIT rowsChanged();
}

void FilterMenuDialogState::setSortKey(int sortKey) {
  if (!mapViewSort().contains(sortKey) || sortKey == sortKey_) return;
  sortKey_ = sortKey;
  bloc_->add(FilterSortListSave{sortKey_});
  sort_->choose(sortKey_);
  Q_EMIT sortKeyChanged();
}

QStringList FilterMenuDialogState::sortLabels() const {
  QStringList labels;
  for (const auto& [key, label] : mapViewSort()) labels << label;
  return labels;
}

void FilterMenuDialogState::apply() {
  if (bloc_) {
    if (visitLog_) visitLog_->filterApplied(bloc_->filter());
    bloc_->add(FilterApartmentInfo{});
  }
  Q_EMIT closeRequested();
}

}  // namespace tovak
