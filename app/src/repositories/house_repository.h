#pragma once

// The way to the server's houses, floors and floor apartments. Records and
// errors come back as the data source gives them.

#include "src/data/datasources/house_api_data_source.h"

#include <memory>

namespace tovak {

class HouseRepository {
 public:
  virtual ~HouseRepository() = default;

  virtual QCoro::Task<std::vector<InfoHouse>> getHouse() = 0;
  // With the answers kept (ANSWERS_AHEAD), `shown` hears of a kept answer
  // first; the request's value is the server's.
  virtual QCoro::Task<std::vector<Floorinfo>> getFloorsData(Sections section,
                                                            Shown<std::vector<Floorinfo>> shown = {}) = 0;
  virtual QCoro::Task<InfoApartmentPtr> getAppartamentsFloorByIdFloor(QString idFloor, Sections section,
                                                                      Shown<InfoApartmentPtr> shown = {}) = 0;
};

class HouseRepositoryImpl : public HouseRepository {
 public:
  explicit HouseRepositoryImpl(std::shared_ptr<HouseApiDataSource> source);

  QCoro::Task<std::vector<InfoHouse>> getHouse() override;
  QCoro::Task<std::vector<Floorinfo>> getFloorsData(Sections section, Shown<std::vector<Floorinfo>> shown = {}) override;
  QCoro::Task<InfoApartmentPtr> getAppartamentsFloorByIdFloor(QString idFloor, Sections section,
                                                              Shown<InfoApartmentPtr> shown = {}) override;

 private:
  std::shared_ptr<HouseApiDataSource> source_;
};

}  // namespace tovak
