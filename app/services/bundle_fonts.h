#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tovak {

// The fonts shipped in the asset bundle: every file in "assets/fonts/ofont"
// becomes the family "Ofont" that the theme names, and the file in
// "assets/fonts/icons" is the icon font (menu and back glyph U+E5E1).
// Registered once at start, before the first screen is built; a font that
// cannot be loaded is logged and skipped.
void registerBundleFonts();

// The icon font's family name; empty until registered.
QString iconFontFamily();

// For QML: `font.family: Fonts.icons`, `font.family: Fonts.ofont`.
class FontsQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Fonts)
  QML_SINGLETON
  Q_PROPERTY(QString icons READ icons CONSTANT)
  Q_PROPERTY(QString ofont READ ofont CONSTANT)

 public:
  using QObject::QObject;
  static QString icons() { return iconFontFamily(); }
  static QString ofont() { return QStringLiteral("Ofont"); }
};

}  // namespace tovak
