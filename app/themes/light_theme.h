/*
 * Groups colours, text styles and button styles into one value, which C++ reads by reference and
 * QML through a singleton. The singleton holds no state: its getters copy their part out of
 * lightTheme(), so the first read from either side builds the theme and later ones share it. Since
 * QML gets copies, it cannot alter the shared theme.
 */
#pragma once

#include "themes/text_theme.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tovak {

// The style of one kind of button.
struct ButtonStyle {
  // The macro ends in a private section; without the `public:` below, the members would be private
  // and brace initialisation would fail.
  Q_GADGET
  Q_PROPERTY(QColor background MEMBER background CONSTANT)
  Q_PROPERTY(QColor foreground MEMBER foreground CONSTANT)
  Q_PROPERTY(qreal fontSize MEMBER fontSize CONSTANT)
  Q_PROPERTY(QString fontFamily MEMBER fontFamily CONSTANT)
  Q_PROPERTY(qreal padding MEMBER padding CONSTANT)
  Q_PROPERTY(qreal radius MEMBER radius CONSTANT)
  Q_PROPERTY(QColor borderColor MEMBER borderColor CONSTANT)
  Q_PROPERTY(qreal borderWidth MEMBER borderWidth CONSTANT)

 public:
  // buildLightTheme fills these by position, so their order matters: in {seed, white, 14, family,
  // 8, 9, black, 1} the 8 is padding and the 9 radius, and swapping two numbers would still
  // compile.
  QColor background;
  QColor foreground;
  qreal fontSize = 14;
  QString fontFamily;
  qreal padding = 8;
  qreal radius = 0;
  QColor borderColor = Qt::transparent;
  qreal borderWidth = 0;
};

// The colours derived from the seed colour that the screens use.
struct ColorScheme {
  Q_GADGET
  Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
  Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
  Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
  Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)

 public:
  // The seed's hue at fixed saturation and lightness: 0xFF0D153A has a hue of about 229 degrees, a
  // blue.
  QColor primary;
  QColor onPrimary;
  QColor surface;
  QColor onSurface;
};

struct ThemeData {
  ColorScheme colorScheme;
  QColor scaffoldBackgroundColor;
  TextTheme textTheme;
  ButtonStyle textButton;
  ButtonStyle elevatedButton;
};

// The one theme of the kiosk; created once, on first use.
const ThemeData& lightTheme();

// The theme for QML: `Theme.textTheme.displayLarge`, `Theme.textButton`, ...
class ThemeQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Theme)
  QML_SINGLETON
  Q_PROPERTY(tovak::ColorScheme colorScheme READ colorScheme CONSTANT)
  Q_PROPERTY(QColor scaffoldBackgroundColor READ scaffoldBackgroundColor CONSTANT)
  Q_PROPERTY(tovak::TextTheme textTheme READ textTheme CONSTANT)
  Q_PROPERTY(tovak::ButtonStyle textButton READ textButton CONSTANT)
  Q_PROPERTY(tovak::ButtonStyle elevatedButton READ elevatedButton CONSTANT)

 public:
  using QObject::QObject;
  static ColorScheme colorScheme() { return lightTheme().colorScheme; }
  static QColor scaffoldBackgroundColor() { return lightTheme().scaffoldBackgroundColor; }
  static TextTheme textTheme() { return lightTheme().textTheme; }
  static ButtonStyle textButton() { return lightTheme().textButton; }
  static ButtonStyle elevatedButton() { return lightTheme().elevatedButton; }
};

}  // namespace tovak
