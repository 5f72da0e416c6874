#pragma once

#include "model_poligon.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tovak {

// The apartment pictures of the shown floor, in the floor's list order: a
// later one lies above an earlier one and takes the touch where they meet.
class PoligonsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The floor plan's state holds it")

 public:
  enum Role { FlatIdRole = Qt::UserRole + 1, ImagePathRole, TopRole, RightRole, PictureWidthRole };

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void setPoligons(std::vector<ModelPoligon> poligons);
  const std::vector<ModelPoligon>& poligons() const { return poligons_; }

 private:
  std::vector<ModelPoligon> poligons_;
};

}  // namespace tovak
