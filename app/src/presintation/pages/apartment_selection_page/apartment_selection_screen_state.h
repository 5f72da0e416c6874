#pragma once

#include "apartment_info_bloc.h"
#include "apartment_list_model.h"
#include "scope/service_scope.h"
#include "services/com_port_commands/model_mirror.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tovak {

class AnswersAhead;
class ApartmentSortCubit;
class Router;
class ServiceScope;
class VisitLog;

// The search list page (ApartmentSelectionScreen): asks the root apartment
// holder for the unfiltered list when the page is built, shows its lists in
// the order of the sort choice (and, with the model mirror, lights them on
// the model), and leads to the menu and the card.
class ApartmentSelectionScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(QString countText READ countText NOTIFY listChanged)
  Q_PROPERTY(tovak::ApartmentListModel* apartments READ apartments CONSTANT)

 public:
  explicit ApartmentSelectionScreenState(QObject* parent = nullptr);
  // Without QML: the root's shared objects and router given directly.
  ApartmentSelectionScreenState(ServiceScope& scope, Router& router, QObject* parent = nullptr);

  Q_INVOKABLE void openMenu();
  // "Подробнее" of the entry at `row`: the card of its apartment.
  Q_INVOKABLE void openApartment(int row);

  bool loading() const { return loading_; }
  QString countText() const;
  ApartmentListModel* apartments() { return &apartments_; }

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void loadingChanged();
  void listChanged();

 public:
  // The page's own scope: the sort choice it shows its list in, which the
  // filter dialog on this page changes. The root's objects lie behind it.
  ServiceScope& screenScope() { return *screenScope_; }

 private:
  void attach(ServiceScope& scope, Router& router);
  void onState(const ApartmentInfoState& state);
  void showSorted(ApartmentListModel::Change change = ApartmentListModel::Change::newList);
  // The model shows the listed apartments, in the order shown.
  void lightShown();

  Router* router_ = nullptr;
  std::shared_ptr<ApartmentInfoBloc> bloc_;
  std::unique_ptr<ServiceScope> screenScope_;
  std::shared_ptr<ApartmentSortCubit> sort_;
  std::shared_ptr<VisitLog> visitLog_;
  std::shared_ptr<AnswersAhead> ahead_;  // none without ANSWERS_AHEAD
  Subscription subscription_;
  Subscription sortSubscription_;
  std::vector<FlatNewInfo> received_;
  std::uint64_t receivedFor_ = 0;  // the list request it answers
  bool loading_ = true;
  MirroredPage mirrored_;
  ApartmentListModel apartments_;
};

}  // namespace tovak
