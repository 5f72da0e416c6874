#pragma once

#include "state/state_holder.h"

namespace tovak {

// The order the visitor chose in the filter dialog's sort row, a key of
// mapViewSort. The filter state keeps no sort order and the server request
// carries none; the list page orders what it shows by this.
class ApartmentSortCubit : public Cubit<int> {
 public:
  ApartmentSortCubit() : Cubit(0) {}

  void choose(int sortOrder) { emit(sortOrder == 1 ? 1 : 0); }
};

}  // namespace tovak
