#include "converter_svg_to_png.h"

#include "http/http_client.h"
#include "log/log.h"

#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <optional>

#include <chrono>

namespace tovak {

using namespace std::chrono_literals;

// No content type of its own: a plan is asked for with no headers beyond the
// transport's. A plan of a megabyte on a slow uplink takes seconds; 30 s for
// the whole answer ends only one trickling in. Architects' plans run from
// 20 KB (the demo's) to a few megabytes with a picture embedded; a body past
// 32 MB is not read further (the renderer takes no document past 64 MB).
ConverterSvgToPng::ConverterSvgToPng()
    : client_(std::make_unique<HttpClient>(HttpOptions{.baseUrl = QUrl(),
                                                       .contentType = QString(),
                                                       .connectTimeout = 20s,
                                                       .receiveTimeout = 10s,
                                                       .answerDeadline = 30s,
                                                       .maxBodyBytes = 32 << 20})) {}

ConverterSvgToPng::~ConverterSvgToPng() = default;

namespace {

// A restyling done on a worker: the document as text, or why there is none.
struct Restyling {
  QString svg;
  std::vector<std::string> droppedRules;
  std::optional<SvgConversionError> error;
};

Restyling restyleText(const QString& text) {
  try {
    RestyledSvg restyled = ConverterSvgToPng::restyle(text.toUtf8());
    return Restyling{QString::fromUtf8(restyled.svg), std::move(restyled.droppedRules), std::nullopt};
  } catch (const SvgConversionError& error) {
    return Restyling{{}, {}, error};
  }
}

}  // namespace

QCoro::Task<QString> ConverterSvgToPng::getStringSvgImage(QString url) {
  const QString text = co_await _loadStringSvgUrl(std::move(url));
  // A large plan takes milliseconds to restyle: on a worker, not the UI
  // thread. The future is named, not a temporary of the awaiting expression
  // (GCC 12 mishandles temporaries there).
  QFuture<Restyling> restyling = QtConcurrent::run(&restyleText, text);
  co_await restyling;
  const Restyling outcome = restyling.result();
  if (outcome.error) throw *outcome.error;
  // A rule a browser would drop is dropped here too; the rest is drawn.
  for (const std::string& rule : outcome.droppedRules)
    logFailure(lcApp(), QStringLiteral("SvgStyleRuleDropped: %1").arg(QString::fromStdString(rule)));
  co_return outcome.svg;
}

void ConverterSvgToPng::abortAll() { client_->abortAll(); }

QCoro::Task<QString> ConverterSvgToPng::_loadStringSvgUrl(QString url) {
  // The address is used as it stands; the client raises for a status
  // outside 200 to 299 and for every transport failure.
  const HttpResponse response = co_await client_->getBytes(QUrl(url));
  if (response.statusCode != 200) co_return QString();
  co_return QString::fromUtf8(response.body);
}

}  // namespace tovak
