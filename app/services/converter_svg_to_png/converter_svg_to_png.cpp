#include "converter_svg_to_png.h"

#include "http/http_client.h"
#include "log/log.h"

#include <QUrl>

#include <chrono>

namespace tovak {

using namespace std::chrono_literals;

// No content type of its own: a plan is asked for with no headers beyond the transport's.
ConverterSvgToPng::ConverterSvgToPng()
    : client_(std::make_unique<HttpClient>(
          HttpOptions{.baseUrl = QUrl(), .contentType = QString(), .connectTimeout = 20s, .receiveTimeout = 10s})) {}

ConverterSvgToPng::~ConverterSvgToPng() = default;

QCoro::Task<QString> ConverterSvgToPng::getStringSvgImage(QString url) {
  const QString text = co_await _loadStringSvgUrl(std::move(url));
  RestyledSvg restyled = restyle(text.toUtf8());
  // A rule a browser would drop is dropped here too; the rest is drawn.
  for (const std::string& rule : restyled.droppedRules)
    logFailure(lcApp(), QStringLiteral("SvgStyleRuleDropped: %1").arg(QString::fromStdString(rule)));
  co_return QString::fromUtf8(restyled.svg);
}

QCoro::Task<QString> ConverterSvgToPng::_loadStringSvgUrl(QString url) {
  // The address is used as it stands; the client raises for a status
  // outside 200 to 299 and for every transport failure.
  const HttpResponse response = co_await client_->getBytes(QUrl(url));
  if (response.statusCode != 200) co_return QString();
  co_return QString::fromUtf8(response.body);
}

}  // namespace tovak
