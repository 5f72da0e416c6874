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
    case HttpError::Kind::TooLarge: return QStringLiteral("answer too large");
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

HttpClient::~HttpClient() { abortAll(); }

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

QCoro::Task<HttpResponse> HttpClient::getJson(QUrl url) { co_return co_await send(std::move(url), Decode::Json); }

void HttpClient::abortAll() {
  // Each abort ends its request's wait, which takes it out of the set.
  for (QNetworkReply* reply : QSet<QNetworkReply*>(underWay_)) reply->abort();
}

QCoro::Task<HttpResponse> HttpClient::send(QUrl url, Decode decode) {
  const HttpRequestDescription description{QStringLiteral("GET"), url, QString()};
  if (!url.isValid()) throw HttpError(HttpError::Kind::Unknown, description, QStringLiteral("invalid address"));

  QNetworkRequest request(url);
  if (!options_.contentType.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, options_.contentType);

  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network_.get(request),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
  // The connect time-out runs until the request has gone out; the receive
  // time-out then limits each wait for the answer's next bytes; the deadline
  // limits the whole. Zero: no limit. Aborting a reply closes its
  // connection, so a silent one never keeps a place among the few
  // connections to the server.
  std::optional<HttpError::Kind> givenUp;
  QString givenUpBecause;
  QTimer connectTimer;
  QTimer receiveTimer;
  QTimer deadlineTimer;
  for (QTimer* timer : {&connectTimer, &receiveTimer, &deadlineTimer}) timer->setSingleShot(true);
  const auto giveUp = [&givenUp, &givenUpBecause, &reply](HttpError::Kind kind, QString message) {
    if (givenUp) return;
    givenUp = kind;
    givenUpBecause = std::move(message);
    reply->abort();
  };
  QObject::connect(&connectTimer, &QTimer::timeout, reply.get(),
                   [&giveUp] { giveUp(HttpError::Kind::ConnectionTimeout, QStringLiteral("no answer in time")); });
  QObject::connect(&receiveTimer, &QTimer::timeout, reply.get(),
                   [&giveUp] { giveUp(HttpError::Kind::ReceiveTimeout, QStringLiteral("no answer in time")); });
  QObject::connect(&deadlineTimer, &QTimer::timeout, reply.get(), [this, &giveUp] {
    giveUp(HttpError::Kind::ReceiveTimeout,
           QStringLiteral("no whole answer within %1 s")
               .arg(std::chrono::duration<double>(options_.answerDeadline).count()));
  });
  QObject::connect(reply.get(), &QNetworkReply::requestSent, &receiveTimer, [this, &connectTimer, &receiveTimer] {
    connectTimer.stop();
    if (options_.receiveTimeout.count() > 0) receiveTimer.start(options_.receiveTimeout);
  });
  QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &receiveTimer, [&receiveTimer] {
    if (receiveTimer.isActive()) receiveTimer.start();
  });
  // The body is taken as it comes, so that the transport holds little of it
  // and a body past the limit is never held whole.
  QByteArray body;
  const qint64 maxBody = options_.maxBodyBytes;
  const QString tooLarge = QStringLiteral("the answer is larger than %1 bytes").arg(maxBody);
  if (maxBody > 0) {
    reply->setReadBufferSize(std::min<qint64>(maxBody, 256 * 1024));
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &receiveTimer, [&giveUp, &reply, maxBody, tooLarge] {
      const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
      if (length.isValid() && length.toLongLong() > maxBody) giveUp(HttpError::Kind::TooLarge, tooLarge);
    });
    QObject::connect(reply.get(), &QIODevice::readyRead, &receiveTimer, [&giveUp, &reply, &body, maxBody, tooLarge] {
      body += reply->readAll();
      if (body.size() > maxBody) {
        body.clear();
        giveUp(HttpError::Kind::TooLarge, tooLarge);
      }
    });
  }
  if (options_.connectTimeout.count() > 0) connectTimer.start(options_.connectTimeout);
  if (options_.answerDeadline.count() > 0) deadlineTimer.start(options_.answerDeadline);
  underWay_.insert(reply.get());
  co_await reply.get();
  underWay_.remove(reply.get());
  for (QTimer* timer : {&connectTimer, &receiveTimer, &deadlineTimer}) timer->stop();
  if (givenUp) throw HttpError(*givenUp, description, givenUpBecause);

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
  response.body = body + reply->readAll();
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
