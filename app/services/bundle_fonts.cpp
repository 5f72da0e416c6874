/*
 * Loads the bundle's font files into Qt's application fonts and keeps the icon family for later
 * callers. The folders are resolved through AssetBundle, so that has to be initialized before
 * registerBundleFonts() runs.
 */
#include "services/bundle_fonts.h"

#include "log/log.h"
#include "services/asset_bundle.h"
#include "services/bundle_font_folders.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace tovak {
namespace {

QString iconFamily;

// Registers every font file of a bundle folder; gives the family of the first one loaded.
QString registerFolder(const QString& folderName) {
  const QDir folder(AssetBundle::path(folderName));
  // Sorted by name, so the file that decides the returned family does not depend on the file
  // system's order.
  const QStringList files =
      folder.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
  if (files.isEmpty()) {
    logFailure(lcApp(), QStringLiteral("No fonts in the bundle at %1").arg(folderName));
    return {};
  }
  QString family;
  for (const QString& file : files) {
    const int id = QFontDatabase::addApplicationFont(folder.filePath(file));
    // Qt gives a negative id for a file it cannot load; that ends up as an empty list, handled
    // like a font without families.
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
      logFailure(lcApp(), QStringLiteral("Unable to load font: %1/%2").arg(folderName, file));
      continue;
    }
    if (family.isEmpty()) family = families.first();
  }
  return family;
}

}  // namespace

void registerBundleFonts() {
  const QString ofont = registerFolder(ofontFolder());
  // The files may carry another family name, so requests for "Ofont" are redirected to the one
  // loaded.
  if (!ofont.isEmpty()) QFont::insertSubstitution(QStringLiteral("Ofont"), ofont);
  iconFamily = registerFolder(iconFontFolder());
}

QString iconFontFamily() { return iconFamily; }

}  // namespace tovak
