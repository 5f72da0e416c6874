#pragma once

// The house, floor and floor-apartment requests to the sales server.

#include "http/http_client.h"
#include "src/data/datasources/answered.h"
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
  // The client is shared and must outlive the data source; so must `kept`,
  // the answers kept (ANSWERS_AHEAD), when given.
  explicit HouseApiDataSource(HttpClient& client, KeptAnswers* kept = nullptr);

  static ServerRequest floorsRequest(Sections section);
  static ServerRequest floorApartmentsRequest(const QString& idFloor, Sections section);

  // The houses; empty for a status from 201 to 299. A client error is
  // logged and raised as a fresh client error; a malformed answer raises its
  // parse error unchanged.
  QCoro::Task<std::vector<InfoHouse>> getHouse();
  // The floors of `section`; empty for a status from 201 to 299. Every
  // failure, a malformed answer included, is logged and raised as a fresh
  // client error.
  // With the answers kept, `shown` hears of a kept answer first.
  QCoro::Task<std::vector<Floorinfo>> getFloorsData(Sections section, Shown<std::vector<Floorinfo>> shown = {});
  // The floor `idFloor` of `section` with its apartments. A client error is
  // logged under this request's own name; it and a status from 201 to 299
  // raise PlainError.
  QCoro::Task<InfoApartmentPtr> getAppartamentsFloorByIdFloor(QString idFloor, Sections section,
                                                              Shown<InfoApartmentPtr> shown = {});

 private:
  HttpClient& client_;
  KeptAnswers* kept_;
};

}  // namespace tovak
