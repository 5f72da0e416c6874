#pragma once

#include "poligons_model.h"
#include "scope/service_scope.h"
#include "services/com_port_commands/model_mirror.h"
#include "src/presintation/pages/apartment_selection_page/apartment_info_bloc.h"
#include "src/presintation/shared/sections_enum.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tovak {

class AnswersAhead;
class Router;
class VisitLog;
class WritePortCommandCubit;

// The state of the floor-plan screen (SelectFlatScreen): the floor it was
// opened with, its own apartment holder (found by type inside the screen in
// place of the root's), the apartments' pictures over the plan, and the
// model's lamps switched to exactly the floor's listed apartments.
class _SelectFlatScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_NAMED_ELEMENT(SelectFlatState)
  // The route's arguments, set before the screen completes.
  Q_PROPERTY(tovak::SectionsEnum::Value sections READ sectionsValue WRITE setSections NOTIFY argumentsChanged)
  Q_PROPERTY(QString idFloor READ idFloor WRITE setIdFloor NOTIFY argumentsChanged)
  Q_PROPERTY(qint64 numberFlat READ numberFlat WRITE setNumberFlat NOTIFY argumentsChanged)
  Q_PROPERTY(qint64 flatCount READ flatCount WRITE setFlatCount NOTIFY argumentsChanged)
  Q_PROPERTY(QString title READ title NOTIFY argumentsChanged)
  Q_PROPERTY(QString countLine READ countLine NOTIFY argumentsChanged)
  Q_PROPERTY(QString planPath READ planPath NOTIFY argumentsChanged)
  Q_PROPERTY(Page page READ page NOTIFY pageChanged)
  Q_PROPERTY(tovak::PoligonsModel* poligons READ poligons CONSTANT)

 public:
  // What the screen draws: nothing before the answer, the floor, or "ERROR".
  enum class Page { Waiting, Floor, Error };
  Q_ENUM(Page)

  explicit _SelectFlatScreenState(QObject* parent = nullptr);
  ~_SelectFlatScreenState() override;

  // Without QML: the route's arguments, the root's shared objects and router.
  void open(Sections sections, QString idFloor, qint64 numberFlat, qint64 flatCount, ServiceScope& scope,
            Router& router);

  // A touch on an apartment's picture: its card on top of the plan.
  Q_INVOKABLE void openApartment(const QString& flatId);
  // The back control: the page below.
  Q_INVOKABLE void goBack();

  SectionsEnum::Value sectionsValue() const { return SectionsEnum::fromSections(sections_); }
  void setSections(SectionsEnum::Value sections);
  const QString& idFloor() const { return idFloor_; }
  void setIdFloor(const QString& idFloor);
  qint64 numberFlat() const { return numberFlat_; }
  void setNumberFlat(qint64 numberFlat);
  qint64 flatCount() const { return flatCount_; }
  void setFlatCount(qint64 flatCount);
  QString title() const { return QString::number(numberFlat_) + QStringLiteral(" этаж"); }
  QString countLine() const { return flatCountLine(flatCount_); }
  QString planPath() const { return floorPlanPath(sections_, numberFlat_); }
  Page page() const { return page_; }
  PoligonsModel* poligons() { return &poligons_; }
  // The screen's own holder (null before the screen completes).
  const std::shared_ptr<ApartmentInfoBloc>& apartmentInfoBloc() const { return bloc_; }

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void argumentsChanged();
  void pageChanged();

 private:
  void start(ServiceScope& scope, Router& router);
  void onState(const ApartmentInfoState& state);
  void showFloor(const InfoApartment& floor);
  void lightFloor(const InfoApartment& floor);
  // The `number` of the listed apartment `flatId`; none before the floor has arrived.
  std::optional<std::int64_t> listedNumber(const QString& flatId) const;
  void setPage(Page page);
  bool argumentsFixed() const;

  Sections sections_ = Sections::first;
  QString idFloor_;
  qint64 numberFlat_ = 0;
  qint64 flatCount_ = 0;
  Page page_ = Page::Waiting;
  std::unique_ptr<ServiceScope> screenScope_;
  std::shared_ptr<ApartmentInfoBloc> bloc_;
  ServiceScope::Lazy<WritePortCommandCubit> lighting_;
  MirroredPage mirrored_;
  std::shared_ptr<VisitLog> visitLog_;
  std::shared_ptr<AnswersAhead> ahead_;  // none without ANSWERS_AHEAD
  Router* router_ = nullptr;
  Subscription subscription_;
  PoligonsModel poligons_;
};

}  // namespace tovak
