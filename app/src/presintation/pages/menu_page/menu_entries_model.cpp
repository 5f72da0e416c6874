/*
 * Serves the menu's entries to QML as rows with a title and a route name. The list starts without
 * the gallery and is settled in componentComplete, when the application context is asked whether
 * the gallery is provided.
 */
#include "menu_entries_model.h"

#include "app_context.h"
#include "scope/service_scope.h"
#include "services/gallery/gallery.h"

namespace tovak {

std::vector<MenuEntriesModel::Entry> MenuEntriesModel::entries(bool withGallery) {
  std::vector<Entry> entries = {
      {QStringLiteral("Главная страница"), QStringLiteral("MainRoute")},
      {QStringLiteral("Подбор квартиры по параметрам"), QStringLiteral("ApartmentSelectionRoute")},
      {QStringLiteral("О комплексе"), QStringLiteral("AboutProjectRoute")},
  };
  if (withGallery) entries.push_back({QStringLiteral("Галерея"), QStringLiteral("GalleryRoute")});
  return entries;
}

int MenuEntriesModel::rowCount(const QModelIndex& parent) const {
  // A flat list has no child rows, so a valid parent gets 0.
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant MenuEntriesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Entry& entry = entries_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case TitleRole: return entry.title;
    case RouteRole: return entry.route;
    default: return {};
  }
}

QHash<int, QByteArray> MenuEntriesModel::roleNames() const { return {{TitleRole, "title"}, {RouteRole, "route"}}; }

void MenuEntriesModel::componentComplete() {
  const bool withGallery = AppContext::of(this).scope().provides<Gallery>();
  // More entries than the basic three means the gallery is already listed. With the gallery
  // provided and 3 entries, true differs from 3 > 3, and the list is rebuilt.
  if (withGallery == (entries_.size() > entries(false).size())) return;
  beginResetModel();
  entries_ = entries(withGallery);
  endResetModel();
  // The model reset does not notify the count property, so bindings to it need this signal.
  Q_EMIT countChanged();
}

}  // namespace tovak
