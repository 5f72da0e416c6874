/*
 * Handles the apartment events by asking the flat and house repositories and emitting what comes
 * back as states. Both list events go through loadList(), which numbers its requests so that an
 * older one's answers can be dropped; the single-apartment and floor handlers keep no number and
 * emit whatever arrives. A kept answer comes in through the Shown callbacks, the server's through
 * the awaited task. The filter-save handlers change filter_ without emitting, so a choice takes
 * effect with the next FilterApartmentInfo.
 */
#include "apartment_info_bloc.h"

#include "src/repositories/flats_repository.h"
#include "src/repositories/house_repository.h"

namespace tovak {

ApartmentInfoBloc::ApartmentInfoBloc(std::shared_ptr<FlatsRepository> flats, std::shared_ptr<HouseRepository> houses,
                                     Lists lists)
    : Bloc(ApartmentInfoInitial{}), flats_(std::move(flats)), houses_(std::move(houses)), lists_(lists) {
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

// Not a coroutine itself: it returns loadList()'s task. The lambda therefore owns a reference to
// the repository, and loadList() keeps the lambda in its frame until the request ends.
QCoro::Task<void> ApartmentInfoBloc::onQueryApartmentsInfo(QueryApartmentsInfo) {
  return loadList([flats = flats_](Shown<std::vector<FlatNewInfo>> shown) {
    return flats->getAllSections(std::move(shown));
  });
}

QCoro::Task<void> ApartmentInfoBloc::onFilterApartmentInfo(FilterApartmentInfo) {
  // The request reads the choices as they are now; later changes do not reach it.
  return loadList([flats = flats_, filter = filter_](Shown<std::vector<FlatNewInfo>> shown) {
    return flats->getApartmentFilter(*filter, std::move(shown));
  });
}

// List requests catch nothing: a failure is reported as unhandled and the
// holder stays loading until the next list request.
QCoro::Task<void> ApartmentInfoBloc::loadList(AskList ask) {
  const std::uint64_t asked = ++listsAsked_;
  // Example with lastAsked: request 1 is still waiting when request 2 raises listsAsked_ to 2, so
  // 1 no longer matches and its answers are dropped. With lastAnswered both pass, and the later
  // arrival stays.
  const auto current = [this, asked] { return lists_ == Lists::lastAnswered || asked == listsAsked_; };
  bool keptComing = false;
  QCoro::Task<std::vector<FlatNewInfo>> answer = ask(Shown<std::vector<FlatNewInfo>>{
      [&keptComing] { keptComing = true; },
      [this, current, asked](std::vector<FlatNewInfo> kept) {
        if (current()) emit(LoadedApartmentState{std::move(kept), asked});
      }});
  // QCoro tasks start running when called, so a kept answer has been announced by now if it was
  // known at once; the loading state would only hide it.
  if (!keptComing) emit(LoadingApartmentState{});
  try {
    std::vector<FlatNewInfo> flats = co_await std::move(answer);
    if (current()) emit(LoadedApartmentState{std::move(flats), asked});
  } catch (...) {
    // The loading state was skipped for the kept answer and is made up for here. Without a kept
    // answer it is already out.
    if (keptComing && current()) emit(LoadingApartmentState{});
    throw;
  }
}

QCoro::Task<void> ApartmentInfoBloc::onGetFlatNewInfoById(GetFlatNewInfoByIdEvent event) {
  bool keptComing = false;
  QCoro::Task<FlatNewInfo> answer = flats_->getFlatNewById(
      event.flatId, Shown<FlatNewInfo>{[&keptComing] { keptComing = true; },
                                       [this](FlatNewInfo kept) { emit(GetFlatNewInfoState{std::move(kept)}); }});
  if (!keptComing) emit(LoadingApartmentState{});
  try {
    FlatNewInfo flat = co_await std::move(answer);
    emit(GetFlatNewInfoState{std::move(flat)});
  } catch (...) {
    // Unlike in loadList(), the failure ends here as a state and is not rethrown; it also replaces
    // a kept apartment already emitted.
    emit(FloorErrorState{});
  }
}

// The first callback stays empty because this handler emits no loading state and need not know
// that a kept floor is coming.
QCoro::Task<void> ApartmentInfoBloc::onGetApartamentsByIdFloor(GetApartamentsByIdFloorFilter event) {
  // Started before the wait: GCC 12 destroys a temporary in a co_await's
  // full expression twice.
  QCoro::Task<InfoApartmentPtr> answer = houses_->getAppartamentsFloorByIdFloor(
      event.idFloor, event.sections,
      Shown<InfoApartmentPtr>{{}, [this](InfoApartmentPtr kept) { emit(FloorInfoState{std::move(kept)}); }});
  try {
    InfoApartmentPtr floor = co_await std::move(answer);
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
  // This hands out the live object, so later saves show through it. Shared pointers compare by
  // address, so two of these states are equal even if the choices changed in between.
  emit(LoadedFilterUserDataState{filter_});
  co_return;
}

}  // namespace tovak
