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
  virtual QCoro::Task<std::vector<Floorinfo>> getFloorsData(Sections section) = 0;
  virtual QCoro::Task<InfoApartmentPtr> getAppartamentsFloorByIdFloor(QString idFloor, Sections section) = 0;
};

class HouseRepositoryImpl : public HouseRepository {
 public:
  explicit HouseRepositoryImpl(std::shared_ptr<HouseApiDataSource> source);

  QCoro::Task<std::vector<InfoHouse>> getHouse() override;
  QCoro::Task<std::vector<Floorinfo>> getFloorsData(Sections section) override;
  QCoro::Task<InfoApartmentPtr> getAppartamentsFloorByIdFloor(QString idFloor, Sections section) override;

 private:
  std::shared_ptr<HouseApiDataSource> source_;
};

}  // namespace tovak
