/*
 * Forwards each request to the shared data source and returns its task as it is, adding no
 * caching, retry or error handling.
 */
#include "src/repositories/flats_repository.h"

namespace tovak {

FlatsRepositoryImpl::FlatsRepositoryImpl(std::shared_ptr<DataApiFlatsSource> source) : source_(std::move(source)) {}

QCoro::Task<FlatNewInfo> FlatsRepositoryImpl::getFlatNewById(QString flatId, Shown<FlatNewInfo> shown) {
  return source_->getNewFlatById(std::move(flatId), std::move(shown));
}

QCoro::Task<std::vector<FlatNewInfo>> FlatsRepositoryImpl::getApartmentFilter(const FilterModel& filter,
                                                                              Shown<std::vector<FlatNewInfo>> shown) {
  // Not a coroutine: the reference to `filter` is used only during this call, and no frame here
  // holds it while the task is awaited.
  return source_->getApartmentFilter(filter, std::move(shown));
}

QCoro::Task<std::vector<FlatNewInfo>> FlatsRepositoryImpl::getAllSections(Shown<std::vector<FlatNewInfo>> shown) {
  return source_->getAllSections(std::move(shown));
}

QCoro::Task<FilterDataModelPtr> FlatsRepositoryImpl::getFilterData(Shown<FilterDataModelPtr> shown) {
  return source_->getFilterData(std::move(shown));
}

}  // namespace tovak
