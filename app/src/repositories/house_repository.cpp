/*
 * Passes requests for houses, floors and floor apartments straight to the shared data source and
 * returns its task as it is; no method here is a coroutine, so nothing of this class runs once the
 * task is handed over.
 */
#include "src/repositories/house_repository.h"

namespace tovak {

// `source` must not be null: the methods call through it unchecked.
HouseRepositoryImpl::HouseRepositoryImpl(std::shared_ptr<HouseApiDataSource> source) : source_(std::move(source)) {}

QCoro::Task<std::vector<InfoHouse>> HouseRepositoryImpl::getHouse() { return source_->getHouse(); }

QCoro::Task<std::vector<Floorinfo>> HouseRepositoryImpl::getFloorsData(Sections section,
                                                                       Shown<std::vector<Floorinfo>> shown) {
  return source_->getFloorsData(section, std::move(shown));
}

QCoro::Task<InfoApartmentPtr> HouseRepositoryImpl::getAppartamentsFloorByIdFloor(QString idFloor, Sections section,
                                                                                 Shown<InfoApartmentPtr> shown) {
  return source_->getAppartamentsFloorByIdFloor(std::move(idFloor), section, std::move(shown));
}

}  // namespace tovak
