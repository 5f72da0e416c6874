#pragma once

// The boxes the plans of apartments are drawn into, on the design canvas:
// the card's plan, and a list entry's, folded and open. The screens lay
// their plans out in these, and the plans drawn ahead of a visit are drawn
// for them at the screen's scale.

#include <QList>
#include <QObject>
#include <QSize>
#include <QtQml/qqmlregistration.h>

namespace tovak {

class PlanBoxes : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QSize card READ card CONSTANT)
  Q_PROPERTY(QSize listFolded READ listFolded CONSTANT)
  Q_PROPERTY(QSize listOpen READ listOpen CONSTANT)

 public:
  static constexpr QSize kCard{858, 673};
  static constexpr QSize kListFolded{54, 73};
  static constexpr QSize kListOpen{1816, 600};

  using QObject::QObject;

  QSize card() const { return kCard; }
  QSize listFolded() const { return kListFolded; }
  QSize listOpen() const { return kListOpen; }

  // Every box in the pixels a plan view asks for on a screen of `screen`
  // pixels with `devicePixelRatio`, where the canvas is scaled to fit.
  static QList<QSize> pixelBoxes(QSize screen, qreal devicePixelRatio = 1);
};

}  // namespace tovak
