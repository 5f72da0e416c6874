#pragma once

#include "src/domain/models/filter_data_model.h"
#include "src/domain/models/filter_model.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace tovak {

class ApartmentInfoBloc;

namespace filter_rows {

// A real number's text: the shortest that reads back the same, ".0" after a
// whole number (12 -> "12.0", 7.5 -> "7.5").
QString realText(double value);
// What a field keeps of a text: ".0" appended, then cut before the first
// point, with no rounding (735.0 -> 735, 5 -> 5, 7.9 -> 7).
QString cutAtPoint(const QString& text);
// A field's text as a real or a whole number; letters, an empty text, a comma
// as decimal mark (and a fraction, for the whole number) read as nothing.
std::optional<double> readReal(const QString& text);
std::optional<std::int64_t> readWhole(const QString& text);
// Where a handle is drawn for a field's text: the number clamped to the
// range; a text that is no number puts the handle at its own end.
double handleAt(const QString& text, double min, double max, bool lower);

}  // namespace filter_rows

// The price or floor row's state (FilterPriceWidget, FilterFloorWidget): two
// fields over the facet's range; an update cuts the text and saves both
// fields into the root filter state.
class FilterRangeRow : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The filter dialog provides it")
  Q_PROPERTY(QString fromText READ fromText NOTIFY changed)
  Q_PROPERTY(QString toText READ toText NOTIFY changed)
  Q_PROPERTY(double minimum READ minimum CONSTANT)
  Q_PROPERTY(double maximum READ maximum CONSTANT)
  Q_PROPERTY(double firstValue READ firstValue NOTIFY changed)
  Q_PROPERTY(double secondValue READ secondValue NOTIFY changed)

 public:
  FilterRangeRow(const Range& range, std::shared_ptr<ApartmentInfoBloc> bloc, QObject* parent = nullptr);

  // A field submitted or left: that field updated with its own text.
  Q_INVOKABLE void updateFrom(const QString& text);
  Q_INVOKABLE void updateTo(const QString& text);
  // A handle dragged: its field updated with the handle's value.
  Q_INVOKABLE void moveFirst(double value) { updateFrom(filter_rows::realText(value)); }
  Q_INVOKABLE void moveSecond(double value) { updateTo(filter_rows::realText(value)); }

  const QString& fromText() const { return from_; }
  const QString& toText() const { return to_; }
  double minimum() const { return min_; }
  double maximum() const { return max_; }
  double firstValue() const { return filter_rows::handleAt(from_, min_, max_, true); }
  double secondValue() const { return filter_rows::handleAt(to_, min_, max_, false); }

 Q_SIGNALS:
  void changed();

 protected:
  void setTexts(QString from, QString to);
  // Reads both fields and sends the row's save event; a field that does not
  // read as a number sends nothing.
  virtual void save() = 0;

  double min_;
  double max_;
  QString from_;
  QString to_;
  std::shared_ptr<ApartmentInfoBloc> bloc_;

 private:
  // After an update of a field: both fields shown as kept, then saved.
  void fieldsUpdated();
};

class FilterPriceWidgetState : public FilterRangeRow {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The filter dialog provides it")

 public:
  FilterPriceWidgetState(const Range& range, std::shared_ptr<ApartmentInfoBloc> bloc, QObject* parent = nullptr);
  // The saved ends that are present, in their text form.
  void restore(const FilterModel& saved);

  void updateMinPrice(const QString& text);
  void updateMaxPrice(const QString& text);
  void saveFilterPrice();

 protected:
  void save() override { saveFilterPrice(); }
};

class FilterFloorWidgetState : public FilterRangeRow {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The filter dialog provides it")

 public:
  FilterFloorWidgetState(const Range& range, std::shared_ptr<ApartmentInfoBloc> bloc, QObject* parent = nullptr);
  void restore(const FilterModel& saved);

  void updateFloorFrom(const QString& text);
  void updateFloorTo(const QString& text);
  void saveFilterFloor();

 protected:
  void save() override { saveFilterFloor(); }
};

// The rooms row (FilterRoomWidget): one toggle per choice of the rooms
// facet. The last toggle stands for the euro-layout mark alone; the others
// add and remove their choice in the chosen keys, which the root filter
// state shares.
class FilterRoomWidgetState : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The filter dialog provides it")

 public:
  enum Role { LabelRole = Qt::UserRole + 1, CheckedRole };

  FilterRoomWidgetState(QStringList choices, std::shared_ptr<ApartmentInfoBloc> bloc, QObject* parent = nullptr);
  // Takes over the saved keys (the very list) and the euro-layout mark.
  void restore(const FilterModel& saved);

  Q_INVOKABLE void toggle(int index);

  const FilterModel::RoomKeys& roomKeys() const { return keys_; }
  bool euroLayout() const { return euro_; }
  bool isOn(int index) const { return marks_.at(static_cast<std::size_t>(index)); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  QStringList choices_;
  std::vector<bool> marks_;
  FilterModel::RoomKeys keys_ = std::make_shared<std::vector<QString>>();
  bool euro_ = false;
  std::shared_ptr<ApartmentInfoBloc> bloc_;
};

}  // namespace tovak
