#include "filter_data_bloc.h"

#include "src/repositories/flats_repository.h"

namespace tovak {

FilterDataBloc::FilterDataBloc(std::shared_ptr<FlatsRepository> flats)
    : Bloc(FilterDataInitial{}), flats_(std::move(flats)) {
  on<RequestFilterData>(&FilterDataBloc::onRequestFilterData);
}

QCoro::Task<void> FilterDataBloc::onRequestFilterData(RequestFilterData) {
  emit(FilterDataLoading{});
  FilterDataModelPtr facets = co_await flats_->getFilterData();
  if (facets) emit(FilterDataLoaded{std::move(facets)});
}

}  // namespace tovak
