/*
 * Presents the apartments of the search list as rows whose roles are mostly ready-made texts. Rows
 * change only through setFlats(), and data() formats from the stored records at each read, so no
 * text has to be kept in step. A new list resets the model; an in-place change is announced as
 * removed, changed and inserted rows, which lets the view keep its position.
 */
#include "apartment_list_model.h"

#include "src/domain/models/realty_class.h"
#include "src/presintation/shared/apartment_card_texts.h"

#include <algorithm>
#include <iterator>

namespace tovak {

namespace apartment_list {

QString floorText(const QString& floor, std::int64_t maxFloor) {
  return floor + QLatin1Char('/') + QString::number(maxFloor) + QStringLiteral(" этаж");
}

QString priceText(std::int64_t actualPrice) { return QString::number(actualPrice) + QStringLiteral(" ₽"); }

QString classLabel(const QString& realtyClass) {
  // The class texts come from the shared classValues() table, and find() covers a class that has
  // no entry. The comparison is exact, so a text differing only in letter case gets the empty
  // label.
  const auto& texts = classValues().reverse();
  const auto comfort = texts.find(Class::COMFORT);
  if (comfort != texts.end() && comfort->second == realtyClass) return QStringLiteral("Комфорт-класс");
  const auto business = texts.find(Class::business);
  if (business != texts.end() && business->second == realtyClass) return QStringLiteral("Бизнес-класс");
  return QString();
}

QString countText(std::size_t count) { return QString::number(count) + QStringLiteral(" квартир"); }

}  // namespace apartment_list

void ApartmentListModel::setFlats(std::vector<FlatNewInfo> flats, Change change) {
  if (change == Change::newList) {
    beginResetModel();
    flats_ = std::move(flats);
    endResetModel();
    return;
  }
  // Going from 5 rows to 3 removes rows 3 to 4, then refreshes 0 to 2; going from 3 to 5 refreshes
  // 0 to 2, then inserts 3 to 4.
  const int before = rowCount();
  const int after = static_cast<int>(flats.size());
  if (after < before) {
    beginRemoveRows({}, after, before - 1);
    flats_.resize(static_cast<std::size_t>(after));
    endRemoveRows();
  }
  const int common = std::min(before, after);
  for (int row = 0; row < common; ++row) flats_[static_cast<std::size_t>(row)] = flats[static_cast<std::size_t>(row)];
  // No roles are named, so views reread them all. The check keeps index(-1) out when either list
  // is empty.
  if (common > 0) Q_EMIT dataChanged(index(0), index(common - 1));
  if (after > before) {
    beginInsertRows({}, before, after - 1);
    // Only the tail past the common rows is moved in, between the begin and end calls as Qt
    // requires.
    flats_.insert(flats_.end(), std::make_move_iterator(flats.begin() + before), std::make_move_iterator(flats.end()));
    endInsertRows();
  }
}

int ApartmentListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(flats_.size());
}

QVariant ApartmentListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const FlatNewInfo& flat = flats_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case FlatIdRole:
      return QString::number(flat.id);
    case BigLayoutRole:
      return flat.big_layout;
    case RoomTitleRole:
      // Title and area use the same functions as the apartment card, so a change there shows in
      // both places; price and floor have the list's own wording.
      return apartment_card::roomTitle(flat.studio, flat.room);
    case AreaTextRole:
      return apartment_card::areaText(flat.area);
    case PriceTextRole:
      return apartment_list::priceText(flat.actual_price);
    case FloorTextRole:
      return apartment_list::floorText(flat.floor, flat.max_floor);
    case ClassLabelRole:
      return apartment_list::classLabel(flat.realty_class);
    case HasBalconyRole:
      return flat.has_balcony;
    default:
      return {};
  }
}

QHash<int, QByteArray> ApartmentListModel::roleNames() const {
  // Delegates bind to these names as plain strings, so a renamed one is not caught when the C++
  // compiles. A new Role needs its entry here to be reachable by name.
  return {{FlatIdRole, "flatId"},       {BigLayoutRole, "bigLayout"},   {RoomTitleRole, "roomTitle"},
          {AreaTextRole, "areaText"},   {PriceTextRole, "priceText"},   {FloorTextRole, "floorText"},
          {ClassLabelRole, "classLabel"}, {HasBalconyRole, "hasBalcony"}};
}

}  // namespace tovak
