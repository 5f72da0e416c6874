#pragma once

#include "main_screen_layout.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace tovak {

// The fifteen floor pictures of a section's overlay, in drawing order:
// picture 15 first (at the bottom), picture 1 last (on top). Only the marks
// change once the section is set.
class FloorPicturesModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Each floor overlay has its own")

 public:
  enum Role { PictureRole = Qt::UserRole + 1, SourceRole, LeftRole, TopRole, PictureWidthRole, MarkedRole };

  explicit FloorPicturesModel(Sections section, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // `marked[N - 1]` for picture N; rows whose mark changed are announced.
  void setMarked(const std::array<bool, main_screen::kFloorPictures>& marked);
  bool marked(int picture) const { return marked_[static_cast<std::size_t>(picture - 1)]; }

 private:
  static int pictureOfRow(int row) { return main_screen::kFloorPictures - row; }

  Sections section_;
  std::array<bool, main_screen::kFloorPictures> marked_{};
};

}  // namespace tovak
