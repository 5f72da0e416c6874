#include "get_floors_info_norv_cubit.h"

#include "async/detached.h"
#include "src/repositories/house_repository.h"

namespace tovak {

GetFloorsInfoNorvCubit::GetFloorsInfoNorvCubit(std::shared_ptr<HouseRepository> repository)
    : Cubit(GetFloorsInfoNorvInitial{}), repository_(std::move(repository)) {}

void GetFloorsInfoNorvCubit::queryGetFloorsMenuAdded(Sections section) {
  runDetached(query(section, true), QStringLiteral("queryGetFloorsMenuAdded"), shared_from_this());
}

void GetFloorsInfoNorvCubit::queryGetFloorsMenu(Sections section) {
  runDetached(query(section, false), QStringLiteral("queryGetFloorsMenu"), shared_from_this());
}

QCoro::Task<void> GetFloorsInfoNorvCubit::query(Sections section, bool sixteenSlotForm) {
  const auto inForm = [sixteenSlotForm](const std::vector<Floorinfo>& floors) {
    return GetingFloorsInfoNorvState{sixteenSlotForm ? sixteenSlots(floors) : withoutFirstFloor(floors)};
  };
  // A failed request raises out of here: nothing is emitted, the view keeps
  // waiting. After a kept answer, the failure puts back what was there before it.
  const GetFloorsInfoNorvState before = state();
  bool keptShown = false;
  // Started before the wait: GCC 12 destroys a temporary in a co_await's
  // full expression twice.
  QCoro::Task<std::vector<Floorinfo>> answer = repository_->getFloorsData(
      section, Shown<std::vector<Floorinfo>>{{}, [this, &keptShown, inForm](std::vector<Floorinfo> kept) {
                 keptShown = true;
                 emit(inForm(kept));
               }});
  try {
    const std::vector<Floorinfo> floors = co_await std::move(answer);
    emit(inForm(floors));
  } catch (...) {
    if (keptShown) emit(before);
    throw;
  }
}

std::vector<std::optional<Floorinfo>> GetFloorsInfoNorvCubit::sixteenSlots(const std::vector<Floorinfo>& floors) {
  std::vector<std::optional<Floorinfo>> slots(16);
  for (int number = 1; number <= 16; ++number) {
    for (const Floorinfo& floor : floors) {
      if (floor.number == number) {
        slots[static_cast<std::size_t>(number - 1)] = floor;
        break;
      }
    }
  }
  return slots;
}

std::vector<std::optional<Floorinfo>> GetFloorsInfoNorvCubit::withoutFirstFloor(const std::vector<Floorinfo>& floors) {
  std::vector<std::optional<Floorinfo>> kept;
  for (const Floorinfo& floor : floors)
    if (floor.number != 1) kept.emplace_back(floor);
  return kept;
}

}  // namespace tovak
