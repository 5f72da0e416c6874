#pragma once

#include "src/domain/models/floorinfo.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tovak {

// A section card's floor tiles, in the order of the server's answer: the
// floor's number and whether it is the chosen one.
class FloorTilesModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Each section card has its own")

 public:
  enum Role { NumberRole = Qt::UserRole + 1, SelectedRole };

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void setFloors(std::vector<Floorinfo> floors);
  const std::vector<Floorinfo>& floors() const { return floors_; }
  // Marks the floor at `row` as the only chosen one.
  void choose(int row);

 private:
  std::vector<Floorinfo> floors_;
};

}  // namespace tovak
