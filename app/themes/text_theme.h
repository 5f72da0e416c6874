#pragma once

#include <QColor>
#include <QObject>
#include <QString>

namespace tovak {

// One text style: colour, size in logical pixels, weight (100 to 900) and
// family (empty: the platform's default font).
struct TextStyle {
  Q_GADGET
  Q_PROPERTY(QColor color MEMBER color CONSTANT)
  Q_PROPERTY(qreal size MEMBER size CONSTANT)
  Q_PROPERTY(int weight MEMBER weight CONSTANT)
  Q_PROPERTY(QString family MEMBER family CONSTANT)
  Q_PROPERTY(qreal opacity READ opacity CONSTANT)

 public:
  QColor color;
  qreal size = 14;
  int weight = 400;
  QString family;

  qreal opacity() const { return color.alphaF(); }
  bool operator==(const TextStyle&) const = default;
};

// The text theme: the styles the kiosk sets, and the toolkit's defaults
// (its third design generation) for the others.
struct TextTheme {
  Q_GADGET
  Q_PROPERTY(tovak::TextStyle displayLarge MEMBER displayLarge CONSTANT)
  Q_PROPERTY(tovak::TextStyle displayMedium MEMBER displayMedium CONSTANT)
  Q_PROPERTY(tovak::TextStyle displaySmall MEMBER displaySmall CONSTANT)
  Q_PROPERTY(tovak::TextStyle headlineLarge MEMBER headlineLarge CONSTANT)
  Q_PROPERTY(tovak::TextStyle headlineMedium MEMBER headlineMedium CONSTANT)
  Q_PROPERTY(tovak::TextStyle headlineSmall MEMBER headlineSmall CONSTANT)
  Q_PROPERTY(tovak::TextStyle titleLarge MEMBER titleLarge CONSTANT)
  Q_PROPERTY(tovak::TextStyle titleMedium MEMBER titleMedium CONSTANT)
  Q_PROPERTY(tovak::TextStyle titleSmall MEMBER titleSmall CONSTANT)
  Q_PROPERTY(tovak::TextStyle bodyLarge MEMBER bodyLarge CONSTANT)
  Q_PROPERTY(tovak::TextStyle bodyMedium MEMBER bodyMedium CONSTANT)
  Q_PROPERTY(tovak::TextStyle bodySmall MEMBER bodySmall CONSTANT)
  Q_PROPERTY(tovak::TextStyle labelLarge MEMBER labelLarge CONSTANT)
  Q_PROPERTY(tovak::TextStyle labelMedium MEMBER labelMedium CONSTANT)
  Q_PROPERTY(tovak::TextStyle labelSmall MEMBER labelSmall CONSTANT)

 public:
  TextStyle displayLarge, displayMedium, displaySmall;
  TextStyle headlineLarge, headlineMedium, headlineSmall;
  TextStyle titleLarge, titleMedium, titleSmall;
  TextStyle bodyLarge, bodyMedium, bodySmall;
  TextStyle labelLarge, labelMedium, labelSmall;
};

// Created once, on first use.
const TextTheme& textTheme();

}  // namespace tovak
