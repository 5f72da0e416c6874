/*
 * Answers the house query by emitting a loading state, awaiting the repository and then emitting
 * the fetched list; the bloc shares ownership of the repository.
 */
#include "load_house_bloc.h"

#include "src/repositories/house_repository.h"

namespace tovak {

LoadHouseBloc::LoadHouseBloc(std::shared_ptr<HouseRepository> repository)
    : Bloc(LoadHouseInitial{}), repository_(std::move(repository)) {
  on<QueryLoadHouseEvent>(&LoadHouseBloc::onQuery);
}

QCoro::Task<void> LoadHouseBloc::onQuery(QueryLoadHouseEvent) {
  emit(LoadingHouseState{});
  std::vector<InfoHouse> houses = co_await repository_->getHouse();
  emit(LoadedHouseState{std::move(houses)});
}

}  // namespace tovak
