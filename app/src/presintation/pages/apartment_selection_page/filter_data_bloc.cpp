/*
 * Turns a facets request into states: loading, or a kept model shown at once, and then the awaited
 * answer if it holds a model.
 */
#include "filter_data_bloc.h"

#include "src/repositories/flats_repository.h"

namespace tovak {

FilterDataBloc::FilterDataBloc(std::shared_ptr<FlatsRepository> flats)
    : Bloc(FilterDataInitial{}), flats_(std::move(flats)) {
  on<RequestFilterData>(&FilterDataBloc::onRequestFilterData);
}

QCoro::Task<void> FilterDataBloc::onRequestFilterData(RequestFilterData) {
  bool keptComing = false;
  QCoro::Task<FilterDataModelPtr> answer = flats_->getFilterData(Shown<FilterDataModelPtr>{
      [&keptComing] { keptComing = true; },
      [this](FilterDataModelPtr kept) {
        if (kept) emit(FilterDataLoaded{std::move(kept)});
      }});
  // Read before the await, so a kept model counts only if it was announced during the
  // getFilterData call itself.
  if (!keptComing) emit(FilterDataLoading{});
  try {
    FilterDataModelPtr facets = co_await std::move(answer);
    // Nothing after a kept model: the one shown stays.
    if (facets) emit(FilterDataLoaded{std::move(facets)});
  } catch (...) {
    // Loading was skipped above for the kept model, so a failure sets it here.
    if (keptComing) emit(FilterDataLoading{});
    throw;
  }
}

}  // namespace tovak
