// Installers use this to see what the kiosk will draw for a plan address:
// the same converter (its own HTTP client and settings) fetches and restyles
// it, and with --png the kiosk's own plan drawing draws it. A failure is
// written as the kiosk logs it, on standard error, and the exit status is 1.

#include "plan_command.h"

#include "log/log.h"
#include "services/converter_svg_to_png/converter_svg_to_png.h"
#include "services/converter_svg_to_png/plan_drawing_options.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QRegularExpression>

#include <QCoro/QCoroFuture>

#include <cstdio>
#include <optional>

namespace tovakctl {
namespace {

constexpr const char* kUsage = "usage: tovakctl plan URL [--png FILE [--size WxH]]\n";
struct PlanArguments {
  QString url;
  QString png;
  QSize size = tovak::cardPlanBox();
};

std::optional<PlanArguments> parse(QStringList arguments) {
  PlanArguments parsed;
  bool sized = false;
  while (!arguments.isEmpty()) {
    const QString argument = arguments.takeFirst();
    if (argument == QLatin1String("--png") && !arguments.isEmpty()) {
      parsed.png = arguments.takeFirst();
    } else if (argument == QLatin1String("--size") && !arguments.isEmpty()) {
      static const QRegularExpression pattern(QStringLiteral("^([1-9][0-9]{0,4})x([1-9][0-9]{0,4})$"));
      const QRegularExpressionMatch match = pattern.match(arguments.takeFirst());
      if (!match.hasMatch()) return std::nullopt;
      parsed.size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
      sized = true;
    } else if (!argument.startsWith(QLatin1String("--")) && parsed.url.isEmpty()) {
      parsed.url = argument;
    } else {
      return std::nullopt;
    }
  }
  if (parsed.url.isEmpty() || (sized && parsed.png.isEmpty())) return std::nullopt;
  return parsed;
}

// Draws as the kiosk draws: the renderer beside the kiosk, the bundle's fonts.
QCoro::Task<tovak::DrawnPlan> draw(const QByteArray& document, QSize size) {
  tovak::PlanDrawing drawing(tovak::planDrawingOptions(QCoreApplication::applicationDirPath() + "/data/bundle"));
  QPromise<tovak::DrawnPlan> promise;
  QFuture<tovak::DrawnPlan> drawn = promise.future();
  promise.start();
  drawing.draw(tovak::PlanKey{tovak::PlanDrawing::digestOf(document), size}, document, &drawing,
               [&promise](const tovak::DrawnPlan& plan) {
                 promise.addResult(plan);
                 promise.finish();
               });
  co_return co_await drawn;
}

QCoro::Task<int> run(QStringList arguments) {
  const std::optional<PlanArguments> parsed = parse(std::move(arguments));
  if (!parsed) {
    std::fputs(kUsage, stderr);
    co_return 2;
  }
  tovak::ConverterSvgToPng converter;
  QByteArray document;
  try {
    const QString svg = co_await converter.getStringSvgImage(parsed->url);
    document = svg.toUtf8();
  } catch (const std::exception& error) {
    tovak::logFailure(lcApp(), error);
    co_return 1;
  }
  if (parsed->png.isEmpty()) {
    std::fwrite(document.constData(), 1, static_cast<std::size_t>(document.size()), stdout);
    std::fflush(stdout);
    co_return 0;
  }
  const tovak::DrawnPlan plan = co_await draw(document, parsed->size);
  if (!plan.error.isEmpty()) {
    tovak::logFailure(lcApp(), QStringLiteral("PlanDrawingError: %1").arg(plan.error));
    co_return 1;
  }
  if (!plan.picture.save(parsed->png, "PNG")) {
    std::fprintf(stderr, "tovakctl plan: cannot write %s\n", parsed->png.toUtf8().constData());
    co_return 1;
  }
  co_return 0;
}

}  // namespace

Command planCommand() {
  return {QStringLiteral("plan"), QStringLiteral("plan URL [--png FILE [--size WxH]]"),
          QStringLiteral("fetch and restyle a layout plan as the kiosk does; print the restyled SVG, "
                         "or draw it into a PNG file (the card's size unless --size)"),
          run};
}

}  // namespace tovakctl
