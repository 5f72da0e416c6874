/*
 * Serves an ordered picture list to QML views through two named roles; the list is only ever
 * replaced whole.
 */
#include "src/presintation/shared/pictures_model.h"

namespace tovak {

int PicturesModel::rowCount(const QModelIndex& parent) const {
  // Rows have no children, so a valid parent counts zero.
  return parent.isValid() ? 0 : static_cast<int>(pictures_.size());
}

QVariant PicturesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Picture& picture = pictures_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case NameRole: return picture.name;
    case CaptionRole: return picture.caption;
    default: return {};
  }
}

QHash<int, QByteArray> PicturesModel::roleNames() const { return {{NameRole, "name"}, {CaptionRole, "caption"}}; }

void PicturesModel::setPictures(std::vector<Picture> pictures) {
  // The reset surrounds the swap, so views discard their old rows and read anew.
  beginResetModel();
  pictures_ = std::move(pictures);
  endResetModel();
}

}  // namespace tovak
