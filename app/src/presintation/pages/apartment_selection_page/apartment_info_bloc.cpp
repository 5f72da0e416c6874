#include "apartment_info_bloc.h"

#include "src/repositories/flats_repository.h"
#include "src/repositories/house_repository.h"

namespace tovak {

ApartmentInfoBloc::ApartmentInfoBloc(std::shared_ptr<FlatsRepository> flats, std::shared_ptr<HouseRepository> houses)
    : Bloc(ApartmentInfoInitial{}), flats_(std::move(flats)), houses_(std::move(houses)) {
  on<QueryApartmentsInfo>(&ApartmentInfoBloc::onQueryApartmentsInfo);
  on<FilterApartmentInfo>(&ApartmentInfoBloc::onFilterApartmentInfo);
  on<GetFlatNewInfoByIdEvent>(&ApartmentInfoBloc::onGetFlatNewInfoById);
  on<GetApartamentsByIdFloorFilter>(&ApartmentInfoBloc::onGetApartamentsByIdFloor);
  on<FilterRoomSave>(&ApartmentInfoBloc::onFilterRoomSave);
  on<FilterPriceSave>(&ApartmentInfoBloc::onFilterPriceSave);
  on<FilterFloorSave>(&ApartmentInfoBloc::onFilterFloorSave);
  on<FilterSortListSave>(&ApartmentInfoBloc::onFilterSortListSave);
  on<FilterUserDataLoad>(&ApartmentInfoBloc::onFilterUserDataLoad);
}

// List requests catch nothing: a failure is reported as unhandled and the
// holder stays loading until the next list request.
QCoro::Task<void> ApartmentInfoBloc::onQueryApartmentsInfo(QueryApartmentsInfo) {
  emit(LoadingApartmentState{});
  std::vector<FlatNewInfo> flats = co_await flats_->getAllSections();
  emit(LoadedApartmentState{std::move(flats)});
}

QCoro::Task<void> ApartmentInfoBloc::onFilterApartmentInfo(FilterApartmentInfo) {
  emit(LoadingApartmentState{});
  // The request reads the choices as they are now; later changes do not reach it.
  std::vector<FlatNewInfo> flats = co_await flats_->getApartmentFilter(*filter_);
  emit(LoadedApartmentState{std::move(flats)});
}

QCoro::Task<void> ApartmentInfoBloc::onGetFlatNewInfoById(GetFlatNewInfoByIdEvent event) {
  emit(LoadingApartmentState{});
  try {
    FlatNewInfo flat = co_await flats_->getFlatNewById(event.flatId);
    emit(GetFlatNewInfoState{std::move(flat)});
  } catch (...) {
    emit(FloorErrorState{});
  }
}

QCoro::Task<void> ApartmentInfoBloc::onGetApartamentsByIdFloor(GetApartamentsByIdFloorFilter event) {
  try {
    InfoApartmentPtr floor = co_await houses_->getAppartamentsFloorByIdFloor(event.idFloor, event.sections);
    emit(FloorInfoState{std::move(floor)});
  } catch (...) {
    emit(FloorErrorState{});
  }
}

QCoro::Task<void> ApartmentInfoBloc::onFilterRoomSave(FilterRoomSave event) {
  filter_->roomKeys = std::move(event.roomKeys);
  filter_->euroLayout = event.euroLayout;
  co_return;
}

QCoro::Task<void> ApartmentInfoBloc::onFilterPriceSave(FilterPriceSave event) {
  filter_->priceFrom = event.priceFrom;
  filter_->priceTo = event.priceTo;
  co_return;
}

QCoro::Task<void> ApartmentInfoBloc::onFilterFloorSave(FilterFloorSave event) {
  filter_->floorFrom = event.floorFrom;
  filter_->floorTo = event.floorTo;
  co_return;
}

QCoro::Task<void> ApartmentInfoBloc::onFilterSortListSave(FilterSortListSave) {
  // The sort choice reaches the holder but is neither kept nor sent.
  co_return;
}

QCoro::Task<void> ApartmentInfoBloc::onFilterUserDataLoad(FilterUserDataLoad) {
  emit(LoadedFilterUserDataState{filter_});
  co_return;
}

}  // namespace tovak
