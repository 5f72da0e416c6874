#include "src/repositories/flats_repository.h"

namespace tovak {

FlatsRepositoryImpl::FlatsRepositoryImpl(std::shared_ptr<DataApiFlatsSource> source) : source_(std::move(source)) {}

QCoro::Task<FlatNewInfo> FlatsRepositoryImpl::getFlatNewById(QString flatId) {
  return source_->getNewFlatById(std::move(flatId));
}

QCoro::Task<std::vector<FlatNewInfo>> FlatsRepositoryImpl::getApartmentFilter(const FilterModel& filter) {
  return source_->getApartmentFilter(filter);
}

QCoro::Task<std::vector<FlatNewInfo>> FlatsRepositoryImpl::getAllSections() { return source_->getAllSections(); }

QCoro::Task<FilterDataModelPtr> FlatsRepositoryImpl::getFilterData() { return source_->getFilterData(); }

}  // namespace tovak
