/*
 * Keeps the floor list behind a section's overlay and turns two sources into picture marks: the
 * floors from its own cubit and the choices from the shared tap cubit. onFloors replaces the list;
 * onChosenFloor moves the mark within it and sends the lamp command. Both end in showMarks, which
 * copies the marks to the pictures model. The section has to be set before attach, since the lamp
 * table and the request are made from it there.
 */
#include "foloors2_state.h"

#include "app_context.h"
#include "log/log.h"
#include "scope/service_scope.h"
#include "services/com_port_commands/lamp_numbers.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "src/repositories/house_repository.h"

namespace tovak {

_Foloors2State::_Foloors2State(QObject* parent)
    : QObject(parent), pictures_(std::make_unique<FloorPicturesModel>(section_)) {}

_Foloors2State::_Foloors2State(Sections section, ServiceScope& scope, QObject* parent)
    : QObject(parent), section_(section), pictures_(std::make_unique<FloorPicturesModel>(section)) {
  attach(scope);
}

_Foloors2State::~_Foloors2State() {
  if (floorsCubit_) floorsCubit_->close();
}

_Foloors2State::LampTable _Foloors2State::lampTable(Sections section) {
  // The index is the floor number itself, so floor 16 needs the 17th entry.
  LampTable table{};
  for (std::size_t floor = 0; floor < table.size(); ++floor)
    table[floor] = lamps::floorLamp(section, static_cast<std::int64_t>(floor));
  return table;
}

void _Foloors2State::setSection(SectionsEnum::Value value) {
  const Sections section = SectionsEnum::toSections(value);
  if (section == section_) return;
  if (attached_) {
    qCWarning(lcApp) << "A floor overlay's section is set once; it stays" << toString(section_);
    return;
  }
  section_ = section;
  // A pictures model keeps the section it was built with, so a new one is made. sectionChanged is
  // also the notifier of `pictures`, and by it QML learns of the new pointer.
  pictures_ = std::make_unique<FloorPicturesModel>(section_);
  Q_EMIT sectionChanged();
}

void _Foloors2State::componentComplete() { attach(AppContext::of(this).scope()); }

void _Foloors2State::attach(ServiceScope& scope) {
  attached_ = true;
  lampTable_ = lampTable(section_);
  lighting_ = scope.lazy<WritePortCommandCubit>();
  floorsCubit_ = std::make_shared<GetFloorsInfoNorvCubit>(scope.get<HouseRepository>());
  floorsSubscription_ = floorsCubit_->watch([this](const GetFloorsInfoNorvState& state) { onFloors(state); });
  tapSubscription_ =
      scope.get<ListerTapFloorCubit>()->watch([this](const ListerTapFloorState& state) { onChosenFloor(state); });
  build();
}

void _Foloors2State::build() {
  // A failed request leaves the list unset, so a later call asks again.
  if (!floorList_ && floorsCubit_) floorsCubit_->queryGetFloorsMenuAdded(section_);
}

void _Foloors2State::_changeAll() {
  if (!floorList_) return;
  for (std::optional<Floorinfo>& floor : *floorList_)
    if (floor) floor->selected = false;
}

void _Foloors2State::onFloors(const GetFloorsInfoNorvState& state) {
  const auto* arrived = std::get_if<GetingFloorsInfoNorvState>(&state);
  if (!arrived) return;
  // Read before the assignment, which makes loaded() true; later answers refresh the marks without
  // the signal.
  const bool first = !floorList_;
  floorList_ = arrived->floors;
  showMarks();
  if (first) Q_EMIT loadedChanged();
}

void _Foloors2State::onChosenFloor(const ListerTapFloorState& state) {
  const auto* chosen = std::get_if<ListerTapFloorInitialState>(&state);
  // A choice in the other section leaves this overlay's marks alone, and so does the neutral state
  // sent before each choice.
  if (!chosen || chosen->section != section_) return;
  // The marks change before the pictures are drawn again.
  _changeAll();
  if (floorList_) {
    for (std::optional<Floorinfo>& floor : *floorList_) {
      if (!floor || floor->id != chosen->floorId) continue;
      floor->selected = true;
      // Keeps the table index within 0 to 16; with any other number the floor is still marked, but
      // no lamp command is sent.
      if (chosen->floorNumber >= 0 && chosen->floorNumber < static_cast<std::int64_t>(lampTable_.size()))
        lighting_->writeCommandUpInPort(floor->selected, static_cast<int>(lampTable_[chosen->floorNumber]));
      break;
    }
  }
  showMarks();
}

void _Foloors2State::showMarks() {
  std::array<bool, main_screen::kFloorPictures> marked{};
  if (floorList_) {
    // Picture N belongs to slot N, that is to floor N + 1.
    for (int picture = 1; picture <= main_screen::kFloorPictures; ++picture) {
      // Slot 0, floor 1, has no picture. Picture 15 reads slot 15, floor 16, and sets marked[14];
      // a missing or empty slot leaves its picture unmarked.
      const auto slot = static_cast<std::size_t>(picture);
      if (slot < floorList_->size() && (*floorList_)[slot]) marked[slot - 1] = (*floorList_)[slot]->selected;
    }
  }
  pictures_->setMarked(marked);
}

}  // namespace tovak
