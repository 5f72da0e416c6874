/*
 * Holds a card's floors and shows their numbers and marks to QML. setFloors replaces the whole
 * list through a model reset, while choose changes marks in place and announces single rows. Row i
 * is element i of floors(), which lets the card use a touched tile's index on that list.
 */
#include "floor_tiles_model.h"

namespace tovak {

int FloorTilesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(floors_.size());
}

QVariant FloorTilesModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const Floorinfo& floor = floors_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case NumberRole: return QVariant::fromValue<qint64>(floor.number);
    case SelectedRole: return floor.selected;
    default: return {};
  }
}

QHash<int, QByteArray> FloorTilesModel::roleNames() const { return {{NumberRole, "number"}, {SelectedRole, "selected"}}; }

void FloorTilesModel::setFloors(std::vector<Floorinfo> floors) {
  beginResetModel();
  floors_ = std::move(floors);
  endResetModel();
}

void FloorTilesModel::choose(int row) {
  // Going from row 0 to row 2 announces those two rows only; a row outside the list would clear
  // all marks.
  for (int other = 0; other < rowCount(); ++other) {
    Floorinfo& floor = floors_[static_cast<std::size_t>(other)];
    const bool selected = other == row;
    if (floor.selected == selected) continue;
    floor.selected = selected;
    Q_EMIT dataChanged(index(other), index(other), {SelectedRole});
  }
}

}  // namespace tovak
