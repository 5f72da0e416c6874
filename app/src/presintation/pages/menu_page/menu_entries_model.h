#pragma once

#include <QAbstractListModel>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tovak {

// The menu's entries, in order: the main page, the search by parameters,
// the page about the project, and with GALLERY the gallery after them.
class MenuEntriesModel : public QAbstractListModel, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  struct Entry {
    QString title;
    QString route;
  };
  enum Role { TitleRole = Qt::UserRole + 1, RouteRole };

  using QAbstractListModel::QAbstractListModel;

  static std::vector<Entry> entries(bool withGallery);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void classBegin() override {}
  // In a window: the gallery's entry when the root provides the gallery.
  void componentComplete() override;

 Q_SIGNALS:
  void countChanged();

 private:
  std::vector<Entry> entries_ = entries(false);
};

}  // namespace tovak
