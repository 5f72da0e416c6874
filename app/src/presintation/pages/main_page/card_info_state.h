#pragma once

#include "floor_tiles_model.h"
#include "get_floors_info_norv_cubit.h"
#include "lister_tap_floor_cubit.h"
#include "main_screen_places.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tovak {

class AnswersAhead;
class Router;
class ServiceScope;
class VisitLog;

// The state of a section card (ShowInfoCardRight, ShowInfoCardLeft): the
// section's floors as tiles, the floor chosen on this card, and the card's
// own floors holder, created with the card and asked for the floors at once.
class CardInfoState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // Set once, before the card completes: the floors asked for follow it.
  Q_PROPERTY(tovak::SectionsEnum::Value section READ sectionValue WRITE setSection NOTIFY sectionChanged)
  Q_PROPERTY(QString title READ title NOTIFY sectionChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
  Q_PROPERTY(tovak::FloorTilesModel* tiles READ tiles CONSTANT)
  // The asset name of the chosen floor's plan picture; empty before a tile is touched.
  Q_PROPERTY(QString chosenFloorPlan READ chosenFloorPlan NOTIFY chosenFloorPlanChanged)

 public:
  explicit CardInfoState(QObject* parent = nullptr);
  // Without QML: the root's shared objects and router given directly.
  CardInfoState(Sections section, ServiceScope& scope, Router& router, QObject* parent = nullptr);
  ~CardInfoState() override;

  // A touch on the tile at `index` of the card's floor list.
  Q_INVOKABLE void tapTile(int index);
  // "Выбрать квартиру": opens the chosen floor's plan; nothing before a tile was touched.
  Q_INVOKABLE void chooseFlat();

  Sections section() const { return section_; }
  SectionsEnum::Value sectionValue() const { return SectionsEnum::fromSections(section_); }
  void setSection(SectionsEnum::Value section);
  QString title() const { return sectionTitle(section_); }
  bool loaded() const { return loaded_; }
  FloorTilesModel* tiles() { return &tiles_; }
  const QString& chosenFloorId() const { return chosenFloorId_; }
  const QString& chosenFloorPlan() const { return chosenFloorPlan_; }
  int chosenIndex() const { return chosenIndex_; }

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void sectionChanged();
  void loadedChanged();
  void chosenFloorPlanChanged();

 private:
  void attach(ServiceScope& scope, Router& router);

  Sections section_ = Sections::first;
  bool attached_ = false;
  Router* router_ = nullptr;
  std::shared_ptr<ListerTapFloorCubit> tapFloor_;
  std::shared_ptr<VisitLog> visitLog_;
  std::shared_ptr<AnswersAhead> ahead_;  // none without ANSWERS_AHEAD
  std::shared_ptr<GetFloorsInfoNorvCubit> floorsCubit_;
  Subscription floorsSubscription_;
  FloorTilesModel tiles_;
  bool loaded_ = false;
  QString chosenFloorId_;
  QString chosenFloorPlan_;
  int chosenIndex_ = 0;
};

}  // namespace tovak
