#pragma once

#include "src/domain/models/filter_data_model.h"
#include "state/bloc.h"

#include <memory>
#include <variant>

namespace tovak {

class FlatsRepository;

struct RequestFilterData {};
using FilterDataEvent = std::variant<RequestFilterData>;

struct FilterDataInitial {
  bool operator==(const FilterDataInitial&) const = default;
};
struct FilterDataLoading {
  bool operator==(const FilterDataLoading&) const = default;
};
struct FilterDataLoaded {
  FilterDataModelPtr facets;  // compared by identity
  bool operator==(const FilterDataLoaded&) const = default;
};
using FilterDataState = std::variant<FilterDataInitial, FilterDataLoading, FilterDataLoaded>;

// Loads the search facets the filter dialog builds its controls from. An
// answer without a model, or a failure, leaves it loading. With the answers
// kept (ANSWERS_AHEAD), a kept model is emitted at once, in place of the
// loading state.
class FilterDataBloc : public Bloc<FilterDataEvent, FilterDataState> {
 public:
  explicit FilterDataBloc(std::shared_ptr<FlatsRepository> flats);

 private:
  QCoro::Task<void> onRequestFilterData(RequestFilterData event);

  std::shared_ptr<FlatsRepository> flats_;
};

}  // namespace tovak
