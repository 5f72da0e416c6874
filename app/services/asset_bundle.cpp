/*
 * Keeps one process-wide folder, made absolute when set, and builds paths and URLs from it by
 * plain joining, so initialize() has to come before path() and url().
 */
#include "services/asset_bundle.h"

#include <QDir>

namespace tovak {
namespace {
QString bundleFolder;
}

void AssetBundle::initialize(const QString& folder) { bundleFolder = QDir(folder).absolutePath(); }

bool AssetBundle::isInitialized() { return !bundleFolder.isEmpty(); }

QString AssetBundle::folder() { return bundleFolder; }

QString AssetBundle::path(const QString& assetName) { return bundleFolder + QLatin1Char('/') + assetName; }

QUrl AssetBundle::url(const QString& assetName) { return QUrl::fromLocalFile(path(assetName)); }

}  // namespace tovak
