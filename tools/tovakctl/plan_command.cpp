// Installers use this to see what the kiosk will draw for a plan address:
// the same converter (its own HTTP client and settings) fetches and restyles
// it. A failure is written as the kiosk logs it, on standard error, and the
// exit status is 1.

#include "plan_command.h"

#include "log/log.h"
#include "services/converter_svg_to_png/converter_svg_to_png.h"

#include <cstdio>

namespace tovakctl {
namespace {

QCoro::Task<int> run(QStringList arguments) {
  if (arguments.size() != 1) {
    std::fprintf(stderr, "usage: tovakctl plan URL\n");
    co_return 2;
  }
  tovak::ConverterSvgToPng converter;
  QByteArray document;
  try {
    const QString svg = co_await converter.getStringSvgImage(arguments.front());
    document = svg.toUtf8();
  } catch (const std::exception& error) {
    tovak::logFailure(lcApp(), error);
    co_return 1;
  }
  std::fwrite(document.constData(), 1, static_cast<std::size_t>(document.size()), stdout);
  std::fflush(stdout);
  co_return 0;
}

}  // namespace

Command planCommand() {
  return {QStringLiteral("plan"), QStringLiteral("plan URL"),
          QStringLiteral("fetch and restyle a layout plan as the kiosk does; print the restyled SVG"), run};
}

}  // namespace tovakctl
