#pragma once

#include "get_floors_info_norv_cubit.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace tovak {

class Router;
class ServiceScope;

// The state of a section card (ShowInfoCardRight, ShowInfoCardLeft): the
// section's floors as tiles, the floor chosen on this card, and the card's
// own floors holder, created with the card and asked for the floors at once.
class CardInfoState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool firstSection READ firstSection WRITE setFirstSection NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  // One entry per tile, in answer order: {number, selected}.
  Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)

 public:
  explicit CardInfoState(QObject* parent = nullptr);
  // Without QML: the root's shared objects and router given directly.
  CardInfoState(Sections section, ServiceScope& scope, Router& router, QObject* parent = nullptr);
  ~CardInfoState() override;

  // A touch on the tile at `index` of the card's floor list.
  Q_INVOKABLE void tapTile(int index);
  // "Выбрать квартиру": opens the chosen floor's plan; nothing before a tile was touched.
  Q_INVOKABLE void chooseFlat();

  bool firstSection() const { return section_ == Sections::first; }
  void setFirstSection(bool first);
  QString title() const { return sectionTitle(section_); }
  bool loaded() const { return floors_.has_value(); }
  QVariantList tiles() const;
  const QString& chosenFloorId() const { return chosenFloorId_; }
  int chosenIndex() const { return chosenIndex_; }

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void changed();

 private:
  void attach(ServiceScope& scope, Router& router);

  Sections section_ = Sections::first;
  ServiceScope* scope_ = nullptr;
  Router* router_ = nullptr;
  std::shared_ptr<GetFloorsInfoNorvCubit> floorsCubit_;
  Subscription floorsSubscription_;
  std::optional<std::vector<Floorinfo>> floors_;
  QString chosenFloorId_;
  int chosenIndex_ = 0;
};

}  // namespace tovak
