#pragma once

// The apartment, apartment-list and facet requests to the sales server.

#include "http/http_client.h"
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
  // The client is shared and must outlive the data source.
  explicit DataApiFlatsSource(HttpClient& client);

  // One apartment. A status from 201 to 299 raises a fresh client error
  // with an empty request description.
  QCoro::Task<FlatNewInfo> getNewFlatById(QString flatId);
  // The apartments matching `filter`, read before this call returns; empty
  // for a status from 201 to 299.
  QCoro::Task<std::vector<FlatNewInfo>> getApartmentFilter(const FilterModel& filter);
  // The first page of all apartments; empty for a status from 201 to 299.
  QCoro::Task<std::vector<FlatNewInfo>> getAllSections();
  // A whole page of the list getAllSections asks for, its `next` address
  // included: the first page when `address` is empty, else the page there.
  // For the plans drawn ahead; an error is raised as it is, unlogged.
  QCoro::Task<Newflatinfo> getAllSectionsPage(QString address);
  // The search facets, after writing the whole answer to the log; null for a
  // status from 201 to 299.
  QCoro::Task<FilterDataModelPtr> getFilterData();

 private:
  // The room keys as one value: "1,2"; empty text when absent or empty.
  static QString _createQueryString(const FilterModel::RoomKeys& list);
  QCoro::Task<std::vector<FlatNewInfo>> getFlatList(Query query);

  HttpClient& client_;
};

}  // namespace tovak
