#pragma once

#include "src/domain/models/floorinfo.h"
#include "src/domain/models/sections.h"
#include "state/state_holder.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tovak {

class HouseRepository;

// Before the floors have arrived.
struct GetFloorsInfoNorvInitial {
  bool operator==(const GetFloorsInfoNorvInitial&) const = default;
};

// The floors of a section. In the 16-slot form slot k holds floor k+1 or is
// empty; equal when the lists are equal element by element (a floor's
// `selected` mark does not count).
struct GetingFloorsInfoNorvState {
  std::vector<std::optional<Floorinfo>> floors;
  bool operator==(const GetingFloorsInfoNorvState&) const = default;
};

using GetFloorsInfoNorvState = std::variant<GetFloorsInfoNorvInitial, GetingFloorsInfoNorvState>;

// Loads the floors of one section for one view (a floor overlay or a section
// card), which owns it. A failed request leaves the state as it was.
class GetFloorsInfoNorvCubit : public Cubit<GetFloorsInfoNorvState> {
 public:
  explicit GetFloorsInfoNorvCubit(std::shared_ptr<HouseRepository> repository);

  // The 16-slot list for the floor overlays. Callers do not wait.
  void queryGetFloorsMenuAdded(Sections section);
  // The floors without floor 1, in answer order, for the section cards.
  void queryGetFloorsMenu(Sections section);

  // The list forms, apart from the request.
  static std::vector<std::optional<Floorinfo>> sixteenSlots(const std::vector<Floorinfo>& floors);
  static std::vector<std::optional<Floorinfo>> withoutFirstFloor(const std::vector<Floorinfo>& floors);

 private:
  QCoro::Task<void> query(Sections section, bool sixteenSlotForm);

  std::shared_ptr<HouseRepository> repository_;
};

}  // namespace tovak
