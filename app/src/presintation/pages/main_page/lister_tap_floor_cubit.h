#pragma once

#include "src/domain/models/sections.h"
#include "state/state_holder.h"

#include <QString>

#include <cstdint>
#include <variant>

namespace tovak {

// The neutral state.
struct ListerTapFloorInitial {
  bool operator==(const ListerTapFloorInitial&) const = default;
};

// A floor chosen on a section card.
struct ListerTapFloorInitialState {
  std::int64_t floorNumber;
  QString floorId;
  Sections section;
  bool operator==(const ListerTapFloorInitialState&) const = default;
};

using ListerTapFloorState = std::variant<ListerTapFloorInitial, ListerTapFloorInitialState>;

// Announces the floor just chosen to every view of the house. The neutral
// state in between makes a second touch on the same floor a new
// announcement.
class ListerTapFloorCubit : public Cubit<ListerTapFloorState> {
 public:
  ListerTapFloorCubit() : Cubit(ListerTapFloorInitial{}) {}

  void floorTap(std::int64_t number, const QString& id, Sections section) {
    emit(ListerTapFloorInitial{});
    emit(ListerTapFloorInitialState{number, id, section});
  }
};

}  // namespace tovak
