#pragma once

// The apartment, apartment-list and facet requests to the sales server.

#include "http/http_client.h"
#include "src/data/datasources/answered.h"
#include "src/domain/models/filter_data_model.h"
#include "src/domain/models/filter_model.h"
#include "src/domain/models/flat_new_info.h"
#include "src/domain/models/newflatinfo.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <vector>

namespace tovak {

// Every request logs a client error and raises a fresh client error in its
// place; parse errors reach the caller unchanged.
class DataApiFlatsSource {
 public:
  // The client is shared and must outlive the data source; so must `kept`,
  // the answers kept (ANSWERS_AHEAD), when given.
  explicit DataApiFlatsSource(HttpClient& client, KeptAnswers* kept = nullptr);

  static ServerRequest flatRequest(const QString& flatId);
  static ServerRequest apartmentFilterRequest(const FilterModel& filter);
  static ServerRequest allSectionsRequest();

  // With the answers kept, `shown` hears of a kept answer first.
  // One apartment. A status from 201 to 299 raises a fresh client error
  // with an empty request description.
  QCoro::Task<FlatNewInfo> getNewFlatById(QString flatId, Shown<FlatNewInfo> shown = {});
  // The apartments matching `filter`, read before this call returns; empty
  // for a status from 201 to 299.
  QCoro::Task<std::vector<FlatNewInfo>> getApartmentFilter(const FilterModel& filter,
                                                           Shown<std::vector<FlatNewInfo>> shown = {});
  // The first page of all apartments; empty for a status from 201 to 299.
  QCoro::Task<std::vector<FlatNewInfo>> getAllSections(Shown<std::vector<FlatNewInfo>> shown = {});
  // A whole page of the list getAllSections asks for, its `next` address
  // included: the first page when `address` is empty, else the page there.
  // For the plans drawn ahead; an error is raised as it is, unlogged.
  QCoro::Task<Newflatinfo> getAllSectionsPage(QString address);
  // The search facets, after writing the whole answer to the log; null for a
  // status from 201 to 299.
  QCoro::Task<FilterDataModelPtr> getFilterData(Shown<FilterDataModelPtr> shown = {});

 private:
  // The room keys as one value: "1,2"; empty text when absent or empty.
  static QString _createQueryString(const FilterModel::RoomKeys& list);
  QCoro::Task<std::vector<FlatNewInfo>> getFlatList(ServerRequest request, Shown<std::vector<FlatNewInfo>> shown);
  // GET through the client, with the answers kept when they are; a client
  // error is logged and raised as a fresh client error, what the answer's
  // reading raises passes as it is.
  template <typename T, typename Interpret>
  QCoro::Task<T> reportingClientErrors(ServerRequest request, Interpret interpret, Shown<T> shown);

  HttpClient& client_;
  KeptAnswers* kept_;
};

}  // namespace tovak
