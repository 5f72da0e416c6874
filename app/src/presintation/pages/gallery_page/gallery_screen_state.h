#pragma once

#include "src/presintation/shared/pictures_model.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tovak {

class Gallery;
class Router;

// The gallery's page: a cover for each series, which opens that series in
// the picture carousel on top of the page.
class GalleryScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(PicturesModel* covers READ covers CONSTANT)

 public:
  using QObject::QObject;
  // Without a window: the gallery and the router given.
  GalleryScreenState(std::shared_ptr<const Gallery> gallery, Router& router, QObject* parent = nullptr);

  PicturesModel* covers() { return &covers_; }
  // The series of the cover at `index`, in the carousel.
  Q_INVOKABLE void openSeries(int index);

  void classBegin() override {}
  // In a window: the root's gallery and router.
  void componentComplete() override;

 private:
  void attach(std::shared_ptr<const Gallery> gallery, Router& router);

  std::shared_ptr<const Gallery> gallery_;
  Router* router_ = nullptr;
  PicturesModel covers_;
};

}  // namespace tovak
