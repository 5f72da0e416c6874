#pragma once

// The house, floor and floor-apartment requests to the sales server.

#include "http/http_client.h"
#include "src/domain/models/floorinfo.h"
#include "src/domain/models/info_apartment.h"
#include "src/domain/models/info_house.h"
#include "src/domain/models/sections.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <vector>

namespace tovak {

class HouseApiDataSource {
 public:
  // The client is shared and must outlive the data source.
  explicit HouseApiDataSource(HttpClient& client);

  // The houses; empty for a status from 201 to 299. A client error is
  // logged and raised as a fresh client error; a malformed answer raises its
  // parse error unchanged.
  QCoro::Task<std::vector<InfoHouse>> getHouse();
  // The floors of `section`; empty for a status from 201 to 299. Every
  // failure, a malformed answer included, is logged and raised as a fresh
  // client error.
  QCoro::Task<std::vector<Floorinfo>> getFloorsData(Sections section);
  // The floor `idFloor` of `section` with its apartments. A client error is
  // logged under this request's own name; it and a status from 201 to 299
  // raise PlainError.
  QCoro::Task<InfoApartmentPtr> getAppartamentsFloorByIdFloor(QString idFloor, Sections section);

 private:
  HttpClient& client_;
};

}  // namespace tovak
