/*
 * Fills the cover list from the gallery's series and opens a touched one in the carousel. Both
 * ways in, the constructor with a gallery and componentComplete, end in attach, which stores the
 * two services and sets the covers. Cover i is made from series i, so the index that the page
 * passes to openSeries picks straight from the series.
 */
#include "gallery_screen_state.h"

#include "app_context.h"
#include "routers/app_router.h"
#include "scope/service_scope.h"
#include "services/gallery/gallery.h"

namespace tovak {

GalleryScreenState::GalleryScreenState(std::shared_ptr<const Gallery> gallery, Router& router, QObject* parent)
    : QObject(parent) {
  attach(std::move(gallery), router);
}

void GalleryScreenState::componentComplete() {
  AppContext& context = AppContext::of(this);
  // The page is reached only with the gallery on; without it, no covers.
  std::shared_ptr<const Gallery> gallery;
  if (context.scope().provides<Gallery>()) gallery = context.scope().get<Gallery>();
  attach(std::move(gallery), context.router());
}

void GalleryScreenState::attach(std::shared_ptr<const Gallery> gallery, Router& router) {
  gallery_ = std::move(gallery);
  router_ = &router;
  std::vector<PicturesModel::Picture> covers;
  if (gallery_)
    for (const GallerySeries& series : gallery_->series()) covers.push_back({series.cover, series.title});
  covers_.setPictures(std::move(covers));
}

void GalleryScreenState::openSeries(int index) {
  // Both pointers are null until attach has run. With 3 series the indexes 0 to 2 pass, and with
  // no gallery none does.
  if (!gallery_ || !router_ || index < 0 || index >= static_cast<int>(gallery_->series().size())) return;
  const GallerySeries& series = gallery_->series()[static_cast<std::size_t>(index)];
  router_->push(CarouselRoute(CarouselRouteArgs(series.title, series.pictures, series.key)));
}

}  // namespace tovak
