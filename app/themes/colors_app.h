/*
 * Holds the application's colours once, as compile-time numbers, and offers the same numbers to
 * QML as QColor properties. C++ code such as the themes reads the struct directly; QML goes
 * through the singleton, whose static getters convert a number at each read. Nothing is stored or
 * changes at run time, so the properties need no change signal. A new colour for both sides needs
 * its constant, its property and its getter.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tovak {

// The one palette every screen draws with (ARGB, alpha first).
struct ColorsApp {
  // Also the light theme's seed: its hue gives the scheme's primary colour, so a change here
  // shifts that and both button backgrounds.
  static constexpr QRgb scaffoldBackground = 0xFF0D153A;
  static constexpr QRgb btncolor = 0xFFD1AB9E;
  static constexpr QRgb itemLabelColor = 0xFFF5F5F5;
  static constexpr QRgb colorTitle = 0xFF21242D;
  static constexpr QRgb accentColor = 0xFF00B351;
  static constexpr QRgb accentButtonColor = 0xFFFE4815;
  static constexpr QRgb colorFlatContainer = 0xFFE1D2CB;
  // The one translucent entry: alpha 0x78 is 120 of 255, about 47% opaque, so what lies beneath
  // shows through.
  static constexpr QRgb colorFlatContainerDark = 0x7846A53F;
  static constexpr QRgb textButtonColor = 0xFFFFFFFF;
};

// The palette for QML: `ColorsApp.scaffoldBackground`, ...
class ColorsAppQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(ColorsApp)
  QML_SINGLETON
  Q_PROPERTY(QColor scaffoldBackground READ scaffoldBackground CONSTANT)
  Q_PROPERTY(QColor btncolor READ btncolor CONSTANT)
  Q_PROPERTY(QColor itemLabelColor READ itemLabelColor CONSTANT)
  Q_PROPERTY(QColor colorTitle READ colorTitle CONSTANT)
  Q_PROPERTY(QColor accentColor READ accentColor CONSTANT)
  Q_PROPERTY(QColor accentButtonColor READ accentButtonColor CONSTANT)
  Q_PROPERTY(QColor colorFlatContainer READ colorFlatContainer CONSTANT)
  Q_PROPERTY(QColor colorFlatContainerDark READ colorFlatContainerDark CONSTANT)
  Q_PROPERTY(QColor textButtonColor READ textButtonColor CONSTANT)

 public:
  using QObject::QObject;
  // fromRgba keeps the alpha byte; the QColor(QRgb) constructor ignores it and would turn
  // colorFlatContainerDark opaque.
  static QColor scaffoldBackground() { return QColor::fromRgba(ColorsApp::scaffoldBackground); }
  static QColor btncolor() { return QColor::fromRgba(ColorsApp::btncolor); }
  static QColor itemLabelColor() { return QColor::fromRgba(ColorsApp::itemLabelColor); }
  static QColor colorTitle() { return QColor::fromRgba(ColorsApp::colorTitle); }
  static QColor accentColor() { return QColor::fromRgba(ColorsApp::accentColor); }
  static QColor accentButtonColor() { return QColor::fromRgba(ColorsApp::accentButtonColor); }
  static QColor colorFlatContainer() { return QColor::fromRgba(ColorsApp::colorFlatContainer); }
  static QColor colorFlatContainerDark() { return QColor::fromRgba(ColorsApp::colorFlatContainerDark); }
  static QColor textButtonColor() { return QColor::fromRgba(ColorsApp::textButtonColor); }
};

}  // namespace tovak
