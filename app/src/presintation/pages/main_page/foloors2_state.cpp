#include "foloors2_state.h"

#include "app_context.h"
#include "floor_overlay_layout.h"
#include "log/log.h"
#include "scope/service_scope.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "src/repositories/house_repository.h"

#include <QVariantMap>

namespace tovak {

_Foloors2State::_Foloors2State(QObject* parent) : QObject(parent) {}

_Foloors2State::_Foloors2State(Sections section, ServiceScope& scope, QObject* parent) : QObject(parent) {
  section_ = section;
  attach(scope);
}

_Foloors2State::~_Foloors2State() {
  if (floorsCubit_) floorsCubit_->close();
}

_Foloors2State::LampTable _Foloors2State::lampTable(Sections section) {
  LampTable table{};  // floors 0 and 1 have no lamp of their own
  const std::int64_t base = section == Sections::first ? 1000 : 2000;
  for (std::size_t floor = 2; floor <= 16; ++floor) table[floor] = base + static_cast<std::int64_t>(floor);
  return table;
}

void _Foloors2State::setFirstSection(bool first) {
  const Sections section = first ? Sections::first : Sections::second;
  if (section == section_) return;
  section_ = section;
  Q_EMIT changed();
}

void _Foloors2State::componentComplete() { attach(AppContext::of(this).scope()); }

void _Foloors2State::attach(ServiceScope& scope) {
  scope_ = &scope;
  lampTable_ = lampTable(section_);
  floorsCubit_ = std::make_shared<GetFloorsInfoNorvCubit>(scope.get<HouseRepository>());
  floorsSubscription_ = floorsCubit_->watch([this](const GetFloorsInfoNorvState& state) { onFloors(state); });
  tapSubscription_ =
      scope.get<ListerTapFloorCubit>()->watch([this](const ListerTapFloorState& state) { onChosenFloor(state); });
  build();
  Q_EMIT changed();
}

void _Foloors2State::build() {
  if (!floorList_ && floorsCubit_) floorsCubit_->queryGetFloorsMenuAdded(section_);
}

void _Foloors2State::_changeAll() {
  if (!floorList_) return;
  for (std::optional<Floorinfo>& floor : *floorList_)
    if (floor) floor->selected = false;
}

void _Foloors2State::onFloors(const GetFloorsInfoNorvState& state) {
  if (const auto* loaded = std::get_if<GetingFloorsInfoNorvState>(&state)) floorList_ = loaded->floors;
  build();
  Q_EMIT changed();
}

void _Foloors2State::onChosenFloor(const ListerTapFloorState& state) {
  // The reaction comes before the content is rebuilt.
  if (const auto* chosen = std::get_if<ListerTapFloorInitialState>(&state); chosen && chosen->section == section_) {
    _changeAll();
    if (floorList_) {
      for (std::optional<Floorinfo>& floor : *floorList_) {
        if (!floor || floor->id != chosen->floorId) continue;
        floor->selected = true;
        if (chosen->floorNumber >= 0 && chosen->floorNumber < static_cast<std::int64_t>(lampTable_.size()))
          lightLamp(lampTable_[static_cast<std::size_t>(chosen->floorNumber)]);
        break;
      }
    }
  }
  build();
  Q_EMIT changed();
}

void _Foloors2State::lightLamp(std::int64_t lamp) {
  try {
    scope_->get<WritePortCommandCubit>()->writeCommandUpInPort(true, static_cast<int>(lamp));
  } catch (const std::exception& error) {
    // The lighting holder could not be created (the port refused its
    // settings): the floor stays marked, the model stays as it is.
    qCWarning(lcSerial).noquote() << QStringLiteral("[--- %1 ---]").arg(QString::fromUtf8(error.what()));
  }
}

QVariantList _Foloors2State::markedPictures() const {
  QVariantList marked;
  for (int picture = 1; picture <= floor_overlay::kPictures; ++picture) {
    const auto& slot = floorList_ ? (*floorList_)[static_cast<std::size_t>(picture)] : std::optional<Floorinfo>();
    marked << (slot && slot->selected);
  }
  return marked;
}

QVariantList _Foloors2State::picturePlaces() const {
  QVariantList places;
  for (const floor_overlay::PicturePlace& place : floor_overlay::picturePlaces(section_))
    places << QVariantMap{{"left", place.left}, {"top", place.top}, {"width", place.width}};
  return places;
}

QVariantList _Foloors2State::pictureSources() const {
  QVariantList sources;
  const QString folder = section_ == Sections::first ? QStringLiteral("assets/objects/poligons_sections/section1/")
                                                     : QStringLiteral("assets/objects/poligons_sections/section2/");
  for (int picture = 1; picture <= floor_overlay::kPictures; ++picture)
    sources << folder + QString::number(picture) + QStringLiteral(".png");
  return sources;
}

}  // namespace tovak
