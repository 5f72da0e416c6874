#pragma once

#include "apartment_info_bloc.h"
#include "filter_data_bloc.h"
#include "filter_rows.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

namespace tovak {

class AnswersAhead;
class ApartmentSortCubit;
class ServiceScope;
class ApartmentSelectionScreenState;
class VisitLog;

// The filter dialog (FilterMenuDialog): asks for the facets and for the
// choices saved in earlier openings, builds its rows from the facets at their
// fixed places in the list, and on closing asks the root holder for the
// filtered list. With the answers ahead (ANSWERS_AHEAD), values that stood
// still for kStill have their list fetched before the dialog closes.
class FilterMenuDialogState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // The list page the dialog opens on: its sort choice is the one changed.
  Q_PROPERTY(tovak::ApartmentSelectionScreenState* search MEMBER search_)
  Q_PROPERTY(bool loading READ loading NOTIFY rowsChanged)
  Q_PROPERTY(int sortKey READ sortKey WRITE setSortKey NOTIFY sortKeyChanged)
  Q_PROPERTY(QStringList sortLabels READ sortLabels CONSTANT)
  Q_PROPERTY(tovak::FilterRoomWidgetState* rooms READ rooms NOTIFY rowsChanged)
  Q_PROPERTY(tovak::FilterRangeRow* price READ price NOTIFY rowsChanged)
  Q_PROPERTY(tovak::FilterRangeRow* floor READ floor NOTIFY rowsChanged)

 public:
  // Places of the facets the rows are built from.
  static constexpr std::size_t kBuildingFacet = 4;
  static constexpr std::size_t kFloorFacet = 6;
  static constexpr std::size_t kRoomFacet = 14;
  static constexpr std::size_t kPriceFacet = 17;
  static constexpr std::chrono::milliseconds kStill{300};

  explicit FilterMenuDialogState(QObject* parent = nullptr);
  FilterMenuDialogState(ServiceScope& scope, QObject* parent = nullptr);
  ~FilterMenuDialogState() override;

  // The close icon and "Применить": the filtered list, then the dialog goes.
  Q_INVOKABLE void apply();

  bool loading() const { return !rooms_; }
  int sortKey() const { return sortKey_; }
  void setSortKey(int sortKey);
  QStringList sortLabels() const;
  FilterRoomWidgetState* rooms() const { return rooms_.get(); }
  FilterPriceWidgetState* price() const { return price_.get(); }
  FilterFloorWidgetState* floor() const { return floor_.get(); }

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void rowsChanged();
  void sortKeyChanged();
  void closeRequested();

 private:
  void attach(ServiceScope& scope);
  void onFacets(const FilterDataState& state);
  void dropRows();

  std::shared_ptr<ApartmentInfoBloc> bloc_;
  std::shared_ptr<FilterDataBloc> facets_;
  ApartmentSelectionScreenState* search_ = nullptr;
  std::shared_ptr<ApartmentSortCubit> sort_;
  std::shared_ptr<VisitLog> visitLog_;
  Subscription blocSubscription_;
  Subscription facetsSubscription_;
  std::shared_ptr<FilterModel> saved_;
  int sortKey_ = 0;
  std::unique_ptr<FilterRoomWidgetState> rooms_;
  std::unique_ptr<FilterPriceWidgetState> price_;
  std::unique_ptr<FilterFloorWidgetState> floor_;
  std::shared_ptr<AnswersAhead> ahead_;  // none without ANSWERS_AHEAD
  QTimer still_;
};

}  // namespace tovak
