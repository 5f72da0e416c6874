#pragma once

#include "services/com_port_commands/model_mirror.h"
#include "src/presintation/pages/apartment_selection_page/apartment_info_bloc.h"

#include <QAbstractListModel>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tovak {

class ApartmentLink;
class Router;
class ServiceScope;
class VisitLog;

// The feature tiles of the card (ApartmentFeaturesCard), one row per true
// flag, in the card's fixed order.
class ApartmentFeaturesModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The apartment card provides it")

 public:
  enum Role { LabelRole = Qt::UserRole + 1 };

  using QAbstractListModel::QAbstractListModel;
  void setLabels(QStringList labels);
  const QStringList& labels() const { return labels_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  QStringList labels_;
};

// The apartment card (ApartmentInfoScreen): its own apartment holder, created
// with the page and asked once for the apartment `flatId`, and every text the
// card shows. The body is a spinner while loading, the card once the record
// has arrived, and empty before the request and when it failed (Failed: the
// screen keeps its back control then). With the model mirror, the model
// shows the card's apartment alone once it has arrived, and nothing when it
// failed.
class ApartmentInfoScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString flatId READ flatId WRITE setFlatId NOTIFY flatIdChanged)
  Q_PROPERTY(Body body READ body NOTIFY changed)
  Q_PROPERTY(QString bigLayout READ bigLayout NOTIFY changed)
  Q_PROPERTY(QString roomTitle READ roomTitle NOTIFY changed)
  Q_PROPERTY(QString areaText READ areaText NOTIFY changed)
  Q_PROPERTY(bool hasBalcony READ hasBalcony NOTIFY changed)
  Q_PROPERTY(bool comfortClass READ comfortClass NOTIFY changed)
  Q_PROPERTY(QString floorText READ floorText NOTIFY changed)
  Q_PROPERTY(QString pricePerMetreText READ pricePerMetreText NOTIFY changed)
  Q_PROPERTY(QString totalPriceText READ totalPriceText NOTIFY changed)
  // The apartment's public address for its QR code (APARTMENT_LINK); empty:
  // no code.
  Q_PROPERTY(QString codeAddress READ codeAddress NOTIFY changed)
  Q_PROPERTY(tovak::ApartmentFeaturesModel* features READ features CONSTANT)

 public:
  enum Body { Empty, Loading, Card, Failed };
  Q_ENUM(Body)

  explicit ApartmentInfoScreenState(QObject* parent = nullptr);
  // Without QML: the root's shared objects and router given directly.
  ApartmentInfoScreenState(QString flatId, ServiceScope& scope, Router& router, QObject* parent = nullptr);
  ~ApartmentInfoScreenState() override;

  // The logo: the menu on top of the card.
  Q_INVOKABLE void openMenu();
  // "Назад": the card removed, forced, back to the page below.
  Q_INVOKABLE void goBack();
  // The code is on screen: the visit log's card row says so, once.
  Q_INVOKABLE void codeShown();

  const QString& flatId() const { return flatId_; }
  void setFlatId(const QString& flatId);
  Body body() const;
  QString bigLayout() const;
  QString roomTitle() const;
  QString areaText() const;
  bool hasBalcony() const;
  bool comfortClass() const;
  QString floorText() const;
  QString pricePerMetreText() const;
  QString totalPriceText() const;
  const QString& codeAddress() const { return codeAddress_; }
  ApartmentFeaturesModel* features() { return &features_; }

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void flatIdChanged();
  void changed();

 private:
  void attach(ServiceScope& scope, Router& router);
  void onState(const ApartmentInfoState& state);
  const FlatNewInfo* flat() const;

  QString flatId_;
  Router* router_ = nullptr;
  std::shared_ptr<ApartmentInfoBloc> bloc_;
  Subscription subscription_;
  ApartmentFeaturesModel features_;
  MirroredPage mirrored_;
  std::shared_ptr<ApartmentLink> link_;  // none when the cards offer no code
  std::shared_ptr<VisitLog> visitLog_;
  QString codeAddress_;
  bool codeCounted_ = false;
};

}  // namespace tovak
