/*
 * Tracks which picture of a series shows and records each one shown in the visit log. The images,
 * the series name and the log may arrive in any order: each setter ends in recordShown, which does
 * nothing until all three are present.
 */
#include "carousel_state.h"

#include "app_context.h"
#include "scope/service_scope.h"
#include "services/visit_log/visit_log.h"

namespace tovak {

void CarouselState::setImages(const QStringList& images) {
  if (images == images_) return;
  images_ = images;
  std::vector<PicturesModel::Picture> pictures;
  for (const QString& name : images_) pictures.push_back({name, {}});
  pictures_.setPictures(std::move(pictures));
  current_ = 0;
  // No index equals -1, so the first picture of the new list is recorded even if index 0 was the
  // last one recorded.
  recorded_ = -1;
  Q_EMIT imagesChanged();
  Q_EMIT currentChanged();
  recordShown();
}

void CarouselState::setSeries(const QString& series) {
  if (series == series_) return;
  series_ = series;
  Q_EMIT seriesChanged();
  recordShown();
}

QString CarouselState::counter() const {
  if (images_.isEmpty()) return {};
  return QStringLiteral("%1 / %2").arg(current_ + 1).arg(images_.size());
}

void CarouselState::show(int index) {
  // The range check also rejects every index while there are no images.
  if (index < 0 || index >= images_.size() || index == current_) return;
  current_ = index;
  Q_EMIT currentChanged();
  recordShown();
}

void CarouselState::setVisitLog(std::shared_ptr<VisitLog> visitLog) {
  visitLog_ = std::move(visitLog);
  recordShown();
}

void CarouselState::componentComplete() {
  if (ServiceScope& scope = AppContext::of(this).scope(); scope.provides<VisitLog>())
    setVisitLog(scope.get<VisitLog>());
}

void CarouselState::recordShown() {
  // The last test keeps repeated calls for the same picture from recording it twice.
  if (!visitLog_ || series_.isEmpty() || images_.isEmpty() || recorded_ == current_) return;
  recorded_ = current_;
  // The log gets the number the counter shows: index 0 is page 1.
  visitLog_->galleryPageShown(series_, current_ + 1);
}

}  // namespace tovak
