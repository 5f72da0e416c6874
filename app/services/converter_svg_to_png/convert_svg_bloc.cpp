#include "convert_svg_bloc.h"

#include "log/log.h"

namespace tovak {

ConvertSvgBloc::ConvertSvgBloc() : Bloc(ConvertSvgInitial{}) {
  on<RequestConvertSvg>(&ConvertSvgBloc::onRequestConvertSvg);
}

QCoro::Task<void> ConvertSvgBloc::onRequestConvertSvg(RequestConvertSvg event) {
  try {
    QString svg = co_await converter_->getStringSvgImage(std::move(event.url));
    emit(ConvertSvgCompleted{std::move(svg)});
  } catch (const std::exception& error) {
    logFailure(lcApp(), error);
  } catch (...) {
    logFailure(lcApp(), QStringLiteral("unknown error"));
  }
}

}  // namespace tovak
