#include "http/http_client.h"

#include "json/json_nesting.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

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
  if (!options_.contentType.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, options_.contentType);

  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network_.get(request),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
  // The connect time-out runs until the request has gone out; the receive
  // time-out then limits each wait for the answer's next bytes. Zero: no limit.
  std::optional<HttpError::Kind> timedOut;
  QTimer connectTimer;
  QTimer receiveTimer;
  for (QTimer* timer : {&connectTimer, &receiveTimer}) timer->setSingleShot(true);
  QObject::connect(&connectTimer, &QTimer::timeout, reply.get(), [&timedOut, &reply] {
    timedOut = HttpError::Kind::ConnectionTimeout;
    reply->abort();
  });
  QObject::connect(&receiveTimer, &QTimer::timeout, reply.get(), [&timedOut, &reply] {
    timedOut = HttpError::Kind::ReceiveTimeout;
    reply->abort();
  });
  QObject::connect(reply.get(), &QNetworkReply::requestSent, &receiveTimer, [this, &connectTimer, &receiveTimer] {
    connectTimer.stop();
    if (options_.receiveTimeout.count() > 0) receiveTimer.start(options_.receiveTimeout);
  });
  QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &receiveTimer, [&receiveTimer] {
    if (receiveTimer.isActive()) receiveTimer.start();
  });
  if (options_.connectTimeout.count() > 0) connectTimer.start(options_.connectTimeout);
  co_await reply.get();
  connectTimer.stop();
  receiveTimer.stop();
  if (timedOut) throw HttpError(*timedOut, description, QStringLiteral("no answer in time"));

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) {
    HttpError::Kind kind = HttpError::Kind::ConnectionError;
    switch (reply->error()) {
      case QNetworkReply::OperationCanceledError: kind = HttpError::Kind::Cancel; break;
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
    try {
      response.data = decodeJsonWithinNesting(std::string_view(response.body.constData(), response.body.size()));
    } catch (const std::exception& error) {
      throw HttpError(HttpError::Kind::Unknown, description,
                      QStringLiteral("the answer is not JSON: ") + QString::fromUtf8(error.what()));
    }
  }
  co_return response;
}

}  // namespace tovak
