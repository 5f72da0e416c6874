#pragma once

#include "src/domain/models/flat_new_info.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <vector>

namespace tovak {

namespace apartment_list {

// "7/16 этаж": the floor as received, the top floor in plain digits.
QString floorText(const QString& floor, std::int64_t maxFloor);
// Plain digits, no grouping: 7350000 -> "7350000 ₽".
QString priceText(std::int64_t actualPrice);
// "Комфорт-класс" for the comfort class's text, "Бизнес-класс" for the
// business class's, empty for any other text.
QString classLabel(const QString& realtyClass);
// "Найдено: " is the page's; this is what follows it: "3 квартир".
QString countText(std::size_t count);

}  // namespace apartment_list

// The apartments of the search list (ApartmentItem), one row each, with the
// texts the entry shows.
class ApartmentListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The apartment list page provides it")

 public:
  enum Role {
    FlatIdRole = Qt::UserRole + 1,
    BigLayoutRole,
    RoomTitleRole,
    AreaTextRole,
    PriceTextRole,
    FloorTextRole,
    ClassLabelRole,
    HasBalconyRole,
  };

  // How a new list takes the old one's place: as a new list (the view starts
  // at its top), or row by row, so that the view stays where it stands (a
  // list checked again with the server).
  enum class Change { newList, inPlace };

  using QAbstractListModel::QAbstractListModel;
  void setFlats(std::vector<FlatNewInfo> flats, Change change = Change::newList);
  const std::vector<FlatNewInfo>& flats() const { return flats_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  std::vector<FlatNewInfo> flats_;
};

}  // namespace tovak
