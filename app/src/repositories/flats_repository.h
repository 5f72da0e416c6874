#pragma once

// The way to the server's apartments, apartment lists and search facets.
// Records and errors come back as the data source gives them.

#include "src/data/datasources/data_api_flats_source.h"

#include <memory>

namespace tovak {

class FlatsRepository {
 public:
  virtual ~FlatsRepository() = default;

  // With the answers kept (ANSWERS_AHEAD), `shown` hears of a kept answer
  // first; the request's value is the server's.
  virtual QCoro::Task<FlatNewInfo> getFlatNewById(QString flatId, Shown<FlatNewInfo> shown = {}) = 0;
  // Reads `filter` before it returns; the caller may change it afterwards.
  virtual QCoro::Task<std::vector<FlatNewInfo>> getApartmentFilter(const FilterModel& filter,
                                                                   Shown<std::vector<FlatNewInfo>> shown = {}) = 0;
  virtual QCoro::Task<std::vector<FlatNewInfo>> getAllSections(Shown<std::vector<FlatNewInfo>> shown = {}) = 0;
  // Null when the server had no facets to give.
  virtual QCoro::Task<FilterDataModelPtr> getFilterData(Shown<FilterDataModelPtr> shown = {}) = 0;
};

class FlatsRepositoryImpl : public FlatsRepository {
 public:
  explicit FlatsRepositoryImpl(std::shared_ptr<DataApiFlatsSource> source);

  QCoro::Task<FlatNewInfo> getFlatNewById(QString flatId, Shown<FlatNewInfo> shown = {}) override;
  QCoro::Task<std::vector<FlatNewInfo>> getApartmentFilter(const FilterModel& filter,
                                                           Shown<std::vector<FlatNewInfo>> shown = {}) override;
  QCoro::Task<std::vector<FlatNewInfo>> getAllSections(Shown<std::vector<FlatNewInfo>> shown = {}) override;
  QCoro::Task<FilterDataModelPtr> getFilterData(Shown<FilterDataModelPtr> shown = {}) override;

 private:
  std::shared_ptr<DataApiFlatsSource> source_;
};

}  // namespace tovak
