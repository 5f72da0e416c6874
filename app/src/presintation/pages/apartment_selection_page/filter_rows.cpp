/*
 * Keeps what the filter dialog's price, floor and room rows show and sends their values to the
 * apartment bloc as save events. A range row holds its two ends as text: an edit or a dragged
 * handle is cut to its whole part, announced, then both ends are read back as numbers and sent
 * together. The rooms row holds one mark per choice plus a key list it shares with the filter.
 * Building or restoring a row sends no event; only a user's change does.
 */
#include "filter_rows.h"

#include "apartment_info_bloc.h"
#include "filter_labels.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tovak {

namespace filter_rows {

QString realText(double value) {
  // Fixed notation: a price of five million is "5000000.0", never "5e+06".
  QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
  // "7.5" already has its point and stays as it is; an infinite value or NaN gets no suffix.
  if (std::isfinite(value) && !text.contains(QLatin1Char('.')))
    text += QStringLiteral(".0");
  return text;
}

QString cutAtPoint(const QString& text) {
  // The added point means the search finds one in whatever text comes in: "5" gives "5", while
  // ".5" and an empty text both give an empty text.
  const QString withPoint = text + QStringLiteral(".0");
  return withPoint.left(withPoint.indexOf(QLatin1Char('.')));
}

std::optional<double> readReal(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> readWhole(const QString& text) {
  bool ok = false;
  // A number beyond 64 bits clears ok as well, so it reads as nothing instead of wrapping.
  const std::int64_t value = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

double handleAt(const QString& text, double min, double max, bool lower) {
  const std::optional<double> value = readReal(text);
  if (!value) return lower ? min : max;
  // std::clamp needs its lower bound first, so the ends are put in order. With a range of 1 to 25,
  // "40" is drawn at 25.
  return std::clamp(*value, std::min(min, max), std::max(min, max));
}

}  // namespace filter_rows

FilterRangeRow::FilterRangeRow(const Range& range, std::shared_ptr<ApartmentInfoBloc> bloc, QObject* parent)
    : QObject(parent), min_(range.min), max_(range.max), bloc_(std::move(bloc)) {}

void FilterRangeRow::setTexts(QString from, QString to) {
  // Saves nothing, unlike fieldsUpdated, and stays silent when neither text differs.
  if (from == from_ && to == to_) return;
  from_ = std::move(from);
  to_ = std::move(to);
  Q_EMIT changed();
}

void FilterRangeRow::updateFrom(const QString& text) {
  // A handle dragged to 12.7 arrives as "12.7" and is kept as "12"; the other field keeps its
  // text.
  from_ = filter_rows::cutAtPoint(text);
  fieldsUpdated();
}

void FilterRangeRow::updateTo(const QString& text) {
  to_ = filter_rows::cutAtPoint(text);
  fieldsUpdated();
}

void FilterRangeRow::fieldsUpdated() {
  // Announced even when the cut text is the one already kept: the field may
  // still show what was typed ("1.5" where "1" is kept).
  Q_EMIT changed();
  save();
}

FilterPriceWidgetState::FilterPriceWidgetState(const Range& range, std::shared_ptr<ApartmentInfoBloc> bloc,
                                               QObject* parent)
    : FilterRangeRow(range, std::move(bloc), parent) {
  // An untouched bound keeps its ".0", as in "5000000.0", while an edited one is kept as
  // "5000000". readReal takes both forms.
  setTexts(filter_rows::realText(range.min), filter_rows::realText(range.max));
}

void FilterPriceWidgetState::restore(const FilterModel& saved) {
  // Each end falls back separately to the text already in its field.
  setTexts(saved.priceFrom ? filter_rows::realText(*saved.priceFrom) : from_,
           saved.priceTo ? filter_rows::realText(*saved.priceTo) : to_);
}

void FilterPriceWidgetState::updateMinPrice(const QString& text) { updateFrom(text); }
void FilterPriceWidgetState::updateMaxPrice(const QString& text) { updateTo(text); }

void FilterPriceWidgetState::saveFilterPrice() {
  const std::optional<double> from = filter_rows::readReal(from_);
  const std::optional<double> to = filter_rows::readReal(to_);
  // The event carries both ends, so clearing one field holds back the other too: an empty "from"
  // with "900" in "to" sends nothing.
  if (from && to) bloc_->add(FilterPriceSave{*from, *to});
}

FilterFloorWidgetState::FilterFloorWidgetState(const Range& range, std::shared_ptr<ApartmentInfoBloc> bloc,
                                               QObject* parent)
    : FilterRangeRow(range, std::move(bloc), parent) {
  // The bound's whole part: 2.0 becomes 2.
  setTexts(QString::number(static_cast<std::int64_t>(std::trunc(range.min))),
           QString::number(static_cast<std::int64_t>(std::trunc(range.max))));
}

void FilterFloorWidgetState::restore(const FilterModel& saved) {
  setTexts(saved.floorFrom ? QString::number(*saved.floorFrom) : from_,
           saved.floorTo ? QString::number(*saved.floorTo) : to_);
}

void FilterFloorWidgetState::updateFloorFrom(const QString& text) { updateFrom(text); }
void FilterFloorWidgetState::updateFloorTo(const QString& text) { updateTo(text); }

// Floor texts are made from integers or cut at the point, so a whole-number read suits them.
void FilterFloorWidgetState::saveFilterFloor() {
  const std::optional<std::int64_t> from = filter_rows::readWhole(from_);
  const std::optional<std::int64_t> to = filter_rows::readWhole(to_);
  if (from && to) bloc_->add(FilterFloorSave{*from, *to});
}

// The marks are sized from the member, since the parameter has been moved from by then; choices_
// must therefore stay declared before marks_.
FilterRoomWidgetState::FilterRoomWidgetState(QStringList choices, std::shared_ptr<ApartmentInfoBloc> bloc,
                                             QObject* parent)
    : QAbstractListModel(parent),
      choices_(std::move(choices)),
      marks_(static_cast<std::size_t>(choices_.size()), false),
      bloc_(std::move(bloc)) {}

// Switches marks on but clears none, so it expects a freshly built row.
void FilterRoomWidgetState::restore(const FilterModel& saved) {
  beginResetModel();
  if (saved.roomKeys) {
    // The pointer is taken, not a copy, so later toggles edit the saved filter's own list. Without
    // saved keys the row keeps its own empty list, and keys_ stays non-null for toggle.
    keys_ = saved.roomKeys;
    // Only the ordinary toggles carry keys; a saved key the facet no longer
    // offers switches nothing on.
    for (const QString& key : *keys_) {
      const qsizetype at = choices_.indexOf(key);
      // The last position is left out because it belongs to the euro mark: with six choices, only
      // positions 0 to 4 can be marked from keys.
      if (at >= 0 && at + 1 < choices_.size()) marks_[static_cast<std::size_t>(at)] = true;
    }
  }
  if (saved.euroLayout && !marks_.empty()) {
    euro_ = true;
    marks_.back() = true;
  }
  endResetModel();
}

// Flips one mark and brings the keys or the euro mark in line with it. Keys stand in the order
// they were switched on, not in row order: "3" and then "1" gives "3", "1".
void FilterRoomWidgetState::toggle(int index) {
  if (index < 0 || index >= choices_.size()) return;
  const auto at = static_cast<std::size_t>(index);
  marks_[at] = !marks_[at];
  const bool last = index == choices_.size() - 1;
  if (marks_[at]) {
    if (last)
      euro_ = true;
    else
      keys_->push_back(choices_.at(index));
  } else {
    if (last)
      euro_ = false;
    else
      std::erase(*keys_, choices_.at(index));
  }
  Q_EMIT dataChanged(this->index(index), this->index(index), {CheckedRole});
  // The shared list was already edited in place above, so its other holders see the change before
  // this event is added.
  bloc_->add(FilterRoomSave{keys_, euro_});
}

int FilterRoomWidgetState::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(choices_.size());
}

QVariant FilterRoomWidgetState::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= choices_.size()) return {};
  if (role == LabelRole) return roomToggleLabel(choices_.at(index.row()));
  if (role == CheckedRole) return bool(marks_[static_cast<std::size_t>(index.row())]);
  return {};
}

QHash<int, QByteArray> FilterRoomWidgetState::roleNames() const { return {{LabelRole, "label"}, {CheckedRole, "checked"}}; }

}  // namespace tovak
