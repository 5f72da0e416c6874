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
  // A failed request raises out of here: nothing is emitted, the view keeps waiting.
  const std::vector<Floorinfo> floors = co_await repository_->getFloorsData(section);
  emit(GetingFloorsInfoNorvState{sixteenSlotForm ? sixteenSlots(floors) : withoutFirstFloor(floors)});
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
