#pragma once

#include "converter_svg_to_png.h"
#include "state/bloc.h"

#include <QString>

#include <functional>
#include <memory>
#include <variant>

namespace tovak {

// Events.
struct RequestConvertSvg {
  QString url;
};
using ConvertSvgEvent = std::variant<RequestConvertSvg>;

// States.
struct ConvertSvgInitial {
  bool operator==(const ConvertSvgInitial&) const = default;
};
struct ConvertSvgCompleted {
  QString svg;  // the restyled document
  bool operator==(const ConvertSvgCompleted&) const = default;
};
using ConvertSvgState = std::variant<ConvertSvgInitial, ConvertSvgCompleted>;

// One conversion per request, each with its own result: the last one to
// finish decides what is shown. A failure is logged and changes nothing;
// when the server says the plan is gone (404, 410), `gone` is told too.
class ConvertSvgBloc : public Bloc<ConvertSvgEvent, ConvertSvgState> {
 public:
  explicit ConvertSvgBloc(std::function<void()> gone = {});

 private:
  QCoro::Task<void> onRequestConvertSvg(RequestConvertSvg event);

  std::unique_ptr<ConverterSvgToPng> converter_ = std::make_unique<ConverterSvgToPng>();
  std::function<void()> gone_;
};

}  // namespace tovak
