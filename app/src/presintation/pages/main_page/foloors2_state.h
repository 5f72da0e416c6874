#pragma once

#include "get_floors_info_norv_cubit.h"
#include "lister_tap_floor_cubit.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace tovak {

class ServiceScope;

// The state of a section's floor overlay (Floors1, Floors2) on the main
// screen: its 16-slot floor list, the floors' lamp numbers on the scale
// model, and its own floors holder. A floor chosen on the same section's
// card is marked here and its lamp lit.
class _Foloors2State : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_NAMED_ELEMENT(FloorsState)
  Q_PROPERTY(bool firstSection READ firstSection WRITE setFirstSection NOTIFY changed)
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  Q_PROPERTY(QVariantList markedPictures READ markedPictures NOTIFY changed)
  Q_PROPERTY(QVariantList picturePlaces READ picturePlaces NOTIFY changed)
  Q_PROPERTY(QVariantList pictureSources READ pictureSources NOTIFY changed)

 public:
  using LampTable = std::array<std::int64_t, 17>;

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
  bool firstSection() const { return section_ == Sections::first; }
  void setFirstSection(bool first);
  bool loaded() const { return floorList_.has_value(); }
  const std::optional<std::vector<std::optional<Floorinfo>>>& floorList() const { return floorList_; }
  // Picture N (index N - 1) is drawn while floor N + 1 is marked.
  QVariantList markedPictures() const;
  QVariantList picturePlaces() const;
  QVariantList pictureSources() const;

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void changed();

 private:
  void attach(ServiceScope& scope);
  void onFloors(const GetFloorsInfoNorvState& state);
  void onChosenFloor(const ListerTapFloorState& state);
  void lightLamp(std::int64_t lamp);

  Sections section_ = Sections::first;
  LampTable lampTable_{};
  ServiceScope* scope_ = nullptr;
  std::shared_ptr<GetFloorsInfoNorvCubit> floorsCubit_;
  std::optional<std::vector<std::optional<Floorinfo>>> floorList_;
  Subscription floorsSubscription_;
  Subscription tapSubscription_;
};

}  // namespace tovak
