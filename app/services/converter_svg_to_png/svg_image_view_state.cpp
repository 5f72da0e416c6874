#include "svg_image_view_state.h"

namespace tovak {

SvgImageViewState::SvgImageViewState(QObject* parent)
    : QObject(parent),
      // Told from the holder's handler on this thread; the holder is closed with the view.
      bloc_(std::make_shared<ConvertSvgBloc>([this] { Q_EMIT gone(); })) {
  subscription_ = bloc_->watch([this](const ConvertSvgState&) { Q_EMIT svgChanged(); });
}

SvgImageViewState::~SvgImageViewState() { bloc_->close(); }

void SvgImageViewState::setUrl(const QString& url) {
  if (url == url_) return;
  url_ = url;
  Q_EMIT urlChanged();
  if (complete_) request();
}

QString SvgImageViewState::svg() const {
  const auto* completed = std::get_if<ConvertSvgCompleted>(&bloc_->state());
  return completed ? completed->svg : QString();
}

void SvgImageViewState::componentComplete() {
  complete_ = true;
  request();
}

void SvgImageViewState::request() { bloc_->add(RequestConvertSvg{url_}); }

}  // namespace tovak
