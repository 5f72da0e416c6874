/*
 * Has Qt Quick decode the bundled pictures ahead of use by creating a hidden Image item for each.
 * The list of names is built once, from fixed paths, numbered sections and the gallery series.
 * Each call compiles a small QML snippet, makes one Image per file it finds and puts them under a
 * holder item below the root. The holder's object name is what links one call to the next: a later
 * call finds the earlier holder by it and deletes it.
 */
#include "services/custom_image_cache.h"

#include "log/log.h"
#include "services/asset_bundle.h"
#include "services/gallery/gallery.h"

#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <stdexcept>

namespace tovak {
namespace {

const char kHolderName[] = "customImageCache";

QStringList allPaths() {
  QStringList names = {
      // house pictures
      QStringLiteral("assets/gen_plans/full_house.png"),
      QStringLiteral("assets/gen_plans/gp_16.png"),
      QStringLiteral("assets/gen_plans/gp_17.png"),
      QStringLiteral("assets/gen_plans/gp_146.png"),
      // frame pictures
      QStringLiteral("assets/image/logo.png"),
      QStringLiteral("assets/image/menu.png"),
      QStringLiteral("assets/image/metro_icon.png"),
      QStringLiteral("assets/image/left-arrow.png"),
      QStringLiteral("assets/image/right-arrow.png"),
      // house outlines
      QStringLiteral("assets/objects/polygon_16.png"),
      QStringLiteral("assets/objects/polygon_17.png"),
      QStringLiteral("assets/objects/polygon_146.png"),
  };
  // section outlines (there is no 546)
  for (const int section : {469, 470, 471, 472, 473, 545, 547, 548, 549, 786, 787})
    names << QStringLiteral("assets/objects/section_%1.png").arg(section);
  // gallery covers and galleries
  for (const GallerySeries& series : gallerySeries()) names << series.cover;
  // A second pass over the series, so that all covers come before the first gallery picture: loads
  // start in list order.
  for (const GallerySeries& series : gallerySeries()) names << series.pictures;
  return names;
}

// A hidden picture that loads off the UI thread and keeps what it loaded.
constexpr char kLoaderQml[] = "import QtQuick\nImage { asynchronous: true; visible: false }\n";

}  // namespace

const QStringList& CustomImageCache::paths() {
  static const QStringList names = allPaths();
  return names;
}

void CustomImageCache::cachingImages(QQuickItem& root) {
  QQmlEngine* engine = qmlEngine(&root);
  if (!engine) throw std::logic_error("The image pre-cache needs an item created by the QML engine");
  QQmlComponent loader(engine);
  loader.setData(kLoaderQml, QUrl());
  if (!loader.isReady()) {
    logFailure(lcApp(), QStringLiteral("Unable to pre-cache pictures: %1").arg(loader.errorString().trimmed()));
    return;
  }

  // Looked up before the new holder is named: both carry the same name, so a later search could
  // find the new one.
  QQuickItem* earlier = root.findChild<QQuickItem*>(QLatin1String(kHolderName), Qt::FindDirectChildrenOnly);
  auto* holder = new QQuickItem(&root);
  holder->setObjectName(QLatin1String(kHolderName));
  holder->setVisible(false);
  for (const QString& name : paths()) {
    if (!QFileInfo::exists(AssetBundle::path(name))) {
      logFailure(lcApp(), QStringLiteral("Unable to load asset: %1").arg(name));
      continue;
    }
    auto* image = qobject_cast<QQuickItem*>(
        loader.createWithInitialProperties({{QStringLiteral("source"), AssetBundle::url(name)}}, qmlContext(&root)));
    // The object parent owns the picture, so deleting the holder deletes it too; the item parent
    // places it in the visual tree.
    image->setParent(holder);
    image->setParentItem(holder);
  }
  // The earlier loads go only now, so whatever they hold stays cached.
  if (earlier) earlier->deleteLater();
}

}  // namespace tovak
