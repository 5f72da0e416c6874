#include "http/http_client.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace tovak {

QString toString(HttpError::Kind kind) {
  switch (kind) {
    case HttpError::Kind::Unknown: return QStringLiteral("unknown");
    case HttpError::Kind::ConnectionTimeout: return QStringLiteral("connection timeout");
    case HttpError::Kind::ReceiveTimeout: return QStringLiteral("receive timeout");
    case HttpError::Kind::BadResponse: return QStringLiteral("bad response");
    case HttpError::Kind::BadCertificate: return QStringLiteral("bad certificate");
    case HttpError::Kind::Cancel: return QStringLiteral("request cancelled");
    case HttpError::Kind::ConnectionError: return QStringLiteral("connection error");
  }
  return QStringLiteral("unknown");
}

namespace {

QString describe(HttpError::Kind kind, const HttpRequestDescription& request, const QString& message) {
  QString text = QStringLiteral("HttpError [") + toString(kind) + QStringLiteral("]");
  if (!message.isEmpty()) text += QStringLiteral(": ") + message;
  if (!request.url.isEmpty())
    text += QStringLiteral(" (") + request.method + QLatin1Char(' ') + request.url.toString(QUrl::FullyEncoded) +
            QLatin1Char(')');
  if (!request.data.isEmpty()) text += QStringLiteral(" caused by: ") + request.data;
  return text;
}

}  // namespace

HttpError::HttpError(Kind kind, HttpRequestDescription request, QString message, std::optional<int> statusCode)
    : std::runtime_error(describe(kind, request, message).toStdString()),
      kind_(kind),
      request_(std::move(request)),
      message_(std::move(message)),
      statusCode_(statusCode) {}

HttpError HttpError::wrapping(const QString& caught) {
  return HttpError(Kind::Unknown, HttpRequestDescription{QString(), QUrl(), caught}, QString());
}

QString HttpError::toString() const { return QString::fromUtf8(what()); }

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) {}

bool HttpClient::isValidBaseUrl(const QUrl& baseUrl) {
  return baseUrl.isValid() && !baseUrl.scheme().isEmpty() && !baseUrl.host().isEmpty();
}

QUrl HttpClient::resolve(const QString& path, const Query& query) const {
  QString address = options_.baseUrl.toString(QUrl::FullyEncoded);
  if (address.endsWith(QLatin1Char('/')) && path.startsWith(QLatin1Char('/')))
    address += path.mid(1);
  else
    address += path;
  if (!query.empty()) address += QLatin1Char('?') + encodeQuery(query);
  return QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
}

QCoro::Task<HttpResponse> HttpClient::get(QString path, Query query) {
  co_return co_await send(resolve(path, query), Decode::Json);
}

QCoro::Task<HttpResponse> HttpClient::getBytes(QUrl url) { co_return co_await send(std::move(url), Decode::None); }

QCoro::Task<HttpResponse> HttpClient::send(QUrl url, Decode decode) {
  const HttpRequestDescription description{QStringLiteral("GET"), url, QString()};
  if (!url.isValid()) throw HttpError(HttpError::Kind::Unknown, description, QStringLiteral("invalid address"));

  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, options_.contentType);
  const auto limit = std::max(options_.connectTimeout, options_.receiveTimeout);
  request.setTransferTimeout(static_cast<int>(limit.count()));  // 0: no limit

  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network_.get(request),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
  co_await reply.get();

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) {
    HttpError::Kind kind = HttpError::Kind::ConnectionError;
    switch (reply->error()) {
      case QNetworkReply::OperationCanceledError: kind = HttpError::Kind::Cancel; break;
      case QNetworkReply::TimeoutError: kind = HttpError::Kind::ReceiveTimeout; break;
      case QNetworkReply::SslHandshakeFailedError: kind = HttpError::Kind::BadCertificate; break;
      default: break;
    }
    throw HttpError(kind, description, reply->errorString());
  }

  HttpResponse response;
  response.statusCode = status.toInt();
  response.url = url;
  response.body = reply->readAll();
  if (response.statusCode < 200 || response.statusCode > 299) {
    throw HttpError(HttpError::Kind::BadResponse, description,
                    QStringLiteral("status %1 %2")
                        .arg(response.statusCode)
                        .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()),
                    response.statusCode);
  }
  if (decode == Decode::Json && !response.body.isEmpty()) {
    // Answers are copied, compared and written out recursively later; an
    // answer nested without bound would take the stack with it.
    const auto limitDepth = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
      if (depth > kMaxAnswerNesting) throw std::length_error("nested deeper than " + std::to_string(kMaxAnswerNesting));
      return true;
    };
    try {
      response.data = nlohmann::json::parse(response.body.begin(), response.body.end(), limitDepth);
    } catch (const std::exception& error) {
      throw HttpError(HttpError::Kind::Unknown, description,
                      QStringLiteral("the answer is not JSON: ") + QString::fromUtf8(error.what()));
    }
  }
  co_return response;
}

}  // namespace tovak
