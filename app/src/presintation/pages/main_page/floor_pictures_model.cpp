/*
 * Offers QML a fixed number of rows, one for each floor picture of a section. Rows run against the
 * picture numbers: data turns a row into its picture, and setMarked turns a picture back into its
 * row. Path and place are worked out from the section at each read, so the marks are the only
 * thing stored and the only thing that is ever announced as changed.
 */
#include "floor_pictures_model.h"

namespace tovak {

FloorPicturesModel::FloorPicturesModel(Sections section, QObject* parent)
    : QAbstractListModel(parent), section_(section) {}

int FloorPicturesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : main_screen::kFloorPictures;
}

QVariant FloorPicturesModel::data(const QModelIndex& index, int role) const {
  // Also refuses rows past the end, so pictureOfRow gives 1 to 15 and marked stays inside its
  // array.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const int picture = pictureOfRow(index.row());
  switch (role) {
    case PictureRole: return picture;
    case SourceRole: return main_screen::floorPicturePath(section_, picture);
    case LeftRole: return main_screen::floorPicturePlace(section_, picture).left;
    case TopRole: return main_screen::floorPicturePlace(section_, picture).top;
    case PictureWidthRole: return main_screen::floorPicturePlace(section_, picture).width;
    case MarkedRole: return marked(picture);
    default: return {};
  }
}

QHash<int, QByteArray> FloorPicturesModel::roleNames() const {
  return {{PictureRole, "picture"}, {SourceRole, "path"},         {LeftRole, "pictureLeft"},
          {TopRole, "pictureTop"},         {PictureWidthRole, "pictureWidth"}, {MarkedRole, "marked"}};
}

void FloorPicturesModel::setMarked(const std::array<bool, main_screen::kFloorPictures>& marked) {
  for (int picture = 1; picture <= main_screen::kFloorPictures; ++picture) {
    const auto slot = static_cast<std::size_t>(picture - 1);
    if (marked_[slot] == marked[slot]) continue;
    marked_[slot] = marked[slot];
    // The reverse of pictureOfRow: when the mark moves from picture 3 to picture 5, rows 12 and 10
    // are announced.
    const QModelIndex changed = index(main_screen::kFloorPictures - picture);
    Q_EMIT dataChanged(changed, changed, {MarkedRole});
  }
}

}  // namespace tovak
