/*
 * Answers each request by awaiting the restyled plan and emitting it; any exception ends in the
 * log, so the state shown before stays.
 */
#include "convert_svg_bloc.h"

#include "http/http_client.h"
#include "log/log.h"

namespace tovak {

ConvertSvgBloc::ConvertSvgBloc(std::function<void()> gone) : Bloc(ConvertSvgInitial{}), gone_(std::move(gone)) {
  on<RequestConvertSvg>(&ConvertSvgBloc::onRequestConvertSvg);
}

// Taken by value: the coroutine then owns the address while it is suspended.
QCoro::Task<void> ConvertSvgBloc::onRequestConvertSvg(RequestConvertSvg event) {
  try {
    QString svg = co_await converter_->getStringSvgImage(std::move(event.url));
    emit(ConvertSvgCompleted{std::move(svg)});
  } catch (const HttpError& error) {
    logFailure(lcApp(), error);
    if (gone_ && (error.statusCode() == 404 || error.statusCode() == 410)) gone_();
  } catch (const std::exception& error) {
    logFailure(lcApp(), error);
  } catch (...) {
    logFailure(lcApp(), QStringLiteral("unknown error"));
  }
}

}  // namespace tovak
