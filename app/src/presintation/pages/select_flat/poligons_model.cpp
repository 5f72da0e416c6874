/*
 * Exposes the apartment pictures to QML as a flat list of rows. setPoligons swaps the entire list
 * inside a model reset, so views rebuild their rows instead of following single changes.
 */
#include "poligons_model.h"

namespace tovak {

int PoligonsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(poligons_.size());
}

QVariant PoligonsModel::data(const QModelIndex& index, int role) const {
  // Turns away an index that is out of range or has a parent, so the row can be used on the vector
  // unchecked.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const ModelPoligon& poligon = poligons_[static_cast<std::size_t>(index.row())];
  switch (role) {
    // As text the id keeps all its digits; a QML number is a double, exact only up to 2^53.
    case FlatIdRole: return QString::number(poligon.id);
    case ImagePathRole: return poligon.imagePath;
    case TopRole: return poligon.position.top;
    case RightRole: return poligon.position.right;
    // 0: drawn at the picture's own width.
    case PictureWidthRole: return poligon.width.value_or(0.0);
    default: return {};
  }
}

QHash<int, QByteArray> PoligonsModel::roleNames() const {
  return {{FlatIdRole, "flatId"}, {ImagePathRole, "imagePath"}, {TopRole, "outlineTop"}, {RightRole, "outlineRight"},
          {PictureWidthRole, "pictureWidth"}};
}

void PoligonsModel::setPoligons(std::vector<ModelPoligon> poligons) {
  beginResetModel();
  poligons_ = std::move(poligons);
  endResetModel();
}

}  // namespace tovak
