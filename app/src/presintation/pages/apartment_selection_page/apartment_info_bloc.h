#pragma once

#include "src/data/datasources/answered.h"
#include "src/domain/models/filter_model.h"
#include "src/domain/models/flat_new_info.h"
#include "src/domain/models/info_apartment.h"
#include "src/domain/models/sections.h"
#include "state/bloc.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tovak {

class FlatsRepository;
class HouseRepository;

// Events. Those without fields are all equal to one another.
struct QueryApartmentsInfo {
  bool operator==(const QueryApartmentsInfo&) const = default;
};
struct FilterApartmentInfo {
  bool operator==(const FilterApartmentInfo&) const = default;
};
struct GetFlatNewInfoByIdEvent {
  QString flatId;
  bool operator==(const GetFlatNewInfoByIdEvent&) const = default;
};
struct GetApartamentsByIdFloorFilter {
  QString idFloor;
  Sections sections;
  std::int64_t numberFlat;  // carried, not used by the request
  // The apartment number plays no part: the same floor is the same request.
  bool operator==(const GetApartamentsByIdFloorFilter& other) const {
    return idFloor == other.idFloor && sections == other.sections;
  }
};
struct FilterRoomSave {
  // The very list the rooms row keeps, not a copy; compared by identity.
  FilterModel::RoomKeys roomKeys;
  bool euroLayout = false;
  bool operator==(const FilterRoomSave&) const = default;
};
struct FilterPriceSave {
  double priceFrom;
  double priceTo;
  bool operator==(const FilterPriceSave&) const = default;
};
struct FilterFloorSave {
  std::int64_t floorFrom;
  std::int64_t floorTo;
  bool operator==(const FilterFloorSave&) const = default;
};
struct FilterSortListSave {
  int sortOrder;  // a key of mapViewSort
  bool operator==(const FilterSortListSave&) const = default;
};
struct FilterUserDataLoad {
  bool operator==(const FilterUserDataLoad&) const = default;
};

using ApartmentInfoEvent =
    std::variant<QueryApartmentsInfo, FilterApartmentInfo, GetFlatNewInfoByIdEvent, GetApartamentsByIdFloorFilter,
                 FilterRoomSave, FilterPriceSave, FilterFloorSave, FilterSortListSave, FilterUserDataLoad>;

// States.
struct ApartmentInfoInitial {
  bool operator==(const ApartmentInfoInitial&) const = default;
};
struct LoadingApartmentState {
  bool operator==(const LoadingApartmentState&) const = default;
};
struct LoadedApartmentState {
  std::vector<FlatNewInfo> flats;
  // Which list request of the holder it answers (its kept answer and the
  // server's share it); not compared.
  std::uint64_t asked = 0;
  bool operator==(const LoadedApartmentState& other) const { return flats == other.flats; }
};
struct GetFlatNewInfoState {
  FlatNewInfo flat;
  bool operator==(const GetFlatNewInfoState&) const = default;
};
struct FloorInfoState {
  InfoApartmentPtr floor;  // compared by identity
  bool operator==(const FloorInfoState&) const = default;
};
struct FloorErrorState {
  bool operator==(const FloorErrorState&) const = default;
};
struct LoadedFilterUserDataState {
  std::shared_ptr<FilterModel> filter;  // the holder's own object, not a copy
  bool operator==(const LoadedFilterUserDataState&) const = default;
};

using ApartmentInfoState = std::variant<ApartmentInfoInitial, LoadingApartmentState, LoadedApartmentState,
                                        GetFlatNewInfoState, FloorInfoState, FloorErrorState, LoadedFilterUserDataState>;

// Loads apartment lists (all or filtered), one apartment, or one floor's
// apartments, and keeps the visitor's filter choices in memory. With the
// answers kept (ANSWERS_AHEAD) a kept answer is emitted at once, in place of
// the loading state, and the server's follows where it differs; a failure
// after a kept answer emits what the failure emits without one.
class ApartmentInfoBloc : public Bloc<ApartmentInfoEvent, ApartmentInfoState> {
 public:
  // Which list stays when two list requests overlap.
  enum class Lists {
    lastAnswered,  // the one the server answered last
    lastAsked,     // the one asked for last; an older one's answers are dropped
  };

  ApartmentInfoBloc(std::shared_ptr<FlatsRepository> flats, std::shared_ptr<HouseRepository> houses,
                    Lists lists = Lists::lastAnswered);

  const FilterModel& filter() const { return *filter_; }

 private:
  QCoro::Task<void> onQueryApartmentsInfo(QueryApartmentsInfo event);
  QCoro::Task<void> onFilterApartmentInfo(FilterApartmentInfo event);
  QCoro::Task<void> onGetFlatNewInfoById(GetFlatNewInfoByIdEvent event);
  QCoro::Task<void> onGetApartamentsByIdFloor(GetApartamentsByIdFloorFilter event);
  QCoro::Task<void> onFilterRoomSave(FilterRoomSave event);
  QCoro::Task<void> onFilterPriceSave(FilterPriceSave event);
  QCoro::Task<void> onFilterFloorSave(FilterFloorSave event);
  QCoro::Task<void> onFilterSortListSave(FilterSortListSave event);
  QCoro::Task<void> onFilterUserDataLoad(FilterUserDataLoad event);
  // One list request: `ask` starts it with what is to be told of a kept answer.
  using AskList = std::function<QCoro::Task<std::vector<FlatNewInfo>>(Shown<std::vector<FlatNewInfo>>)>;
  QCoro::Task<void> loadList(AskList ask);

  std::shared_ptr<FilterModel> filter_ = std::make_shared<FilterModel>();
  std::shared_ptr<FlatsRepository> flats_;
  std::shared_ptr<HouseRepository> houses_;
  const Lists lists_;
  std::uint64_t listsAsked_ = 0;
};

}  // namespace tovak
