/*
 * Declares the one event and the three states of loading the houses; a query moves the bloc to
 * loading and, once the repository has answered, to loaded.
 */
#pragma once

#include "src/domain/models/info_house.h"
#include "state/bloc.h"

#include <memory>
#include <variant>
#include <vector>

namespace tovak {

class HouseRepository;

struct QueryLoadHouseEvent {};
using LoadHouseEvent = std::variant<QueryLoadHouseEvent>;

struct LoadHouseInitial {
  bool operator==(const LoadHouseInitial&) const = default;
};
struct LoadingHouseState {
  bool operator==(const LoadingHouseState&) const = default;
};
// The defaulted comparison goes through the lists element by element, so InfoHouse needs an
// operator== of its own.
struct LoadedHouseState {
  std::vector<InfoHouse> houses;
  bool operator==(const LoadedHouseState&) const = default;
};
using LoadHouseState = std::variant<LoadHouseInitial, LoadingHouseState, LoadedHouseState>;

// Loads the list of houses. A failed request leaves it loading.
class LoadHouseBloc : public Bloc<LoadHouseEvent, LoadHouseState> {
 public:
  explicit LoadHouseBloc(std::shared_ptr<HouseRepository> repository);

 private:
  QCoro::Task<void> onQuery(QueryLoadHouseEvent event);

  std::shared_ptr<HouseRepository> repository_;
};

}  // namespace tovak
