#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tovak {

// Pictures of the asset bundle, in order: each by the name the screens use
// ("assets/carousel/architecture_main.png") and with its caption, which may
// be empty. The gallery's covers and the carousel's series are such lists.
class PicturesModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A screen's controller holds it")

 public:
  struct Picture {
    QString name;
    QString caption;
  };
  enum Role { NameRole = Qt::UserRole + 1, CaptionRole };

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void setPictures(std::vector<Picture> pictures);

 private:
  std::vector<Picture> pictures_;
};

}  // namespace tovak
