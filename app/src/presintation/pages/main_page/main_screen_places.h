#pragma once

// The main screen's places as QML reads them: the layout library's values,
// handed over as they stand.

#include "main_screen_layout.h"
#include "src/presintation/shared/sections_enum.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tovak {

// A place measured from the canvas's left or right edge.
class ScreenPlace {
  Q_GADGET
  QML_VALUE_TYPE(screenPlace)
  Q_PROPERTY(qreal top READ top CONSTANT)
  Q_PROPERTY(qreal width READ width CONSTANT)

 public:
  ScreenPlace() = default;
  explicit ScreenPlace(main_screen::EdgePlace place) : place_(place) {}

  qreal top() const { return place_.top; }
  qreal width() const { return place_.width; }
  // The left edge on the canvas of an item `itemWidth` wide.
  Q_INVOKABLE qreal left(qreal itemWidth) const { return place_.left(itemWidth); }

 private:
  main_screen::EdgePlace place_;
};

class MainScreenPlaces : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(qreal floorOverlayHeight READ floorOverlayHeight CONSTANT)
  Q_PROPERTY(qreal cardHeight READ cardHeight CONSTANT)

 public:
  using QObject::QObject;

  qreal floorOverlayHeight() const { return main_screen::kFloorOverlayHeight; }
  qreal cardHeight() const { return main_screen::kCardHeight; }

  Q_INVOKABLE tovak::ScreenPlace sectionShading(tovak::SectionsEnum::Value section) const;
  Q_INVOKABLE QString sectionShadingPath(tovak::SectionsEnum::Value section) const;
  Q_INVOKABLE tovak::ScreenPlace sectionButton(tovak::SectionsEnum::Value section) const;
  Q_INVOKABLE tovak::ScreenPlace floorOverlay(tovak::SectionsEnum::Value section) const;
  Q_INVOKABLE tovak::ScreenPlace sectionCard(tovak::SectionsEnum::Value section) const;
};

}  // namespace tovak
