#pragma once

#include "floor_pictures_model.h"
#include "get_floors_info_norv_cubit.h"
#include "lister_tap_floor_cubit.h"
#include "main_screen_places.h"
#include "scope/service_scope.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace tovak {

class WritePortCommandCubit;

// The state of a section's floor overlay (Floors1, Floors2) on the main
// screen: its 16-slot floor list, the floors' lamp numbers on the scale
// model, and its own floors holder. A floor chosen on the same section's
// card is marked here and its lamp lit.
class _Foloors2State : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_NAMED_ELEMENT(FloorsState)
  // Set once, before the overlay completes: the lamp table and the floors
  // asked for follow it.
  Q_PROPERTY(tovak::SectionsEnum::Value section READ sectionValue WRITE setSection NOTIFY sectionChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
  Q_PROPERTY(tovak::FloorPicturesModel* pictures READ pictures NOTIFY sectionChanged)

 public:
  using LampTable = std::array<std::int64_t, 17>;
  using FloorList = std::vector<std::optional<Floorinfo>>;

  explicit _Foloors2State(QObject* parent = nullptr);
  // Without QML: the root's shared objects come from `scope`.
  _Foloors2State(Sections section, ServiceScope& scope, QObject* parent = nullptr);
  ~_Foloors2State() override;

  static LampTable lampTable(Sections section);

  // The overlay's build: asks for the floors for as long as it has none.
  Q_INVOKABLE void build();
  // Clears the marks of every floor of the list.
  void _changeAll();

  Sections section() const { return section_; }
  SectionsEnum::Value sectionValue() const { return SectionsEnum::fromSections(section_); }
  void setSection(SectionsEnum::Value section);
  bool loaded() const { return floorList_.has_value(); }
  const std::optional<FloorList>& floorList() const { return floorList_; }
  FloorPicturesModel* pictures() const { return pictures_.get(); }

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void sectionChanged();
  void loadedChanged();

 private:
  void attach(ServiceScope& scope);
  void onFloors(const GetFloorsInfoNorvState& state);
  void onChosenFloor(const ListerTapFloorState& state);
  void showMarks();

  Sections section_ = Sections::first;
  bool attached_ = false;
  LampTable lampTable_{};
  std::unique_ptr<FloorPicturesModel> pictures_;
  ServiceScope::Lazy<WritePortCommandCubit> lighting_;
  std::shared_ptr<GetFloorsInfoNorvCubit> floorsCubit_;
  std::optional<FloorList> floorList_;
  Subscription floorsSubscription_;
  Subscription tapSubscription_;
};

}  // namespace tovak
