#include "http/http_client.h"

#include "json/json_nesting.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>

#include <memory>
#include <variant>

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

// A reply that ended without a whole answer.
HttpError::Kind failureKind(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::OperationCanceledError: return HttpError::Kind::Cancel;
    case QNetworkReply::SslHandshakeFailedError: return HttpError::Kind::BadCertificate;
    default: return HttpError::Kind::ConnectionError;
  }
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

HttpClient::HttpClient(HttpOptions options)
    : options_(std::move(options)), network_(new QNetworkAccessManager(&managers_)) {}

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

void HttpClient::noteAnswered() {
  peerHealth_.lastOkAt = QDateTime::currentDateTimeUtc();
  peerHealth_.fault.clear();
  peerHealth_.faultSince = QDateTime();
}

void HttpClient::noteFault(const HttpError& error) {
  switch (error.kind()) {
    case HttpError::Kind::ConnectionTimeout:
    case HttpError::Kind::ReceiveTimeout:
    case HttpError::Kind::BadCertificate:
    case HttpError::Kind::ConnectionError:
      break;
    case HttpError::Kind::BadResponse:
      // An answer, of the server's own: only its failures are the server's fault.
      if (error.statusCode().value_or(0) < 500) return noteAnswered();
      break;
    case HttpError::Kind::Cancel:
    case HttpError::Kind::Unknown:
    case HttpError::Kind::TooLarge:
      return;
  }
  if (peerHealth_.fault.isEmpty()) peerHealth_.faultSince = QDateTime::currentDateTimeUtc();
  peerHealth_.fault = toString(error.kind());
}

void HttpClient::retireManagerOf(QNetworkReply* timedOut) {
  if (timedOut->manager() == network_) network_ = new QNetworkAccessManager(&managers_);
}

void HttpClient::releaseIfRetired(QNetworkAccessManager* manager) {
  if (manager == network_) return;
  for (QNetworkReply* reply : underWay_)
    if (reply->manager() == manager) return;
  // Later: this may run inside one of its reply's signals.
  manager->deleteLater();
}

void HttpClient::abortAll() {
  // Each abort ends its request's wait, which takes it out of the set.
  for (QNetworkReply* reply : QSet<QNetworkReply*>(underWay_)) reply->abort();
}

void HttpClient::abort(const QUrl& url) {
  for (QNetworkReply* reply : QSet<QNetworkReply*>(underWay_))
    if (reply->request().url() == url) reply->abort();
}

void HttpClient::warmUp() {
  const QUrl& base = options_.baseUrl;
  if (base.scheme() == QStringLiteral("https"))
    network_->connectToHostEncrypted(base.host(), static_cast<quint16>(base.port(443)), tlsConfiguration());
  else
    network_->connectToHost(base.host(), static_cast<quint16>(base.port(80)));
}

QSslConfiguration HttpClient::tlsConfiguration() const {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  if (options_.resumeTlsSessions) {
    configuration.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
    if (!tlsSession_.isEmpty()) configuration.setSessionTicket(tlsSession_);
  }
  return configuration;
}

void HttpClient::keepTlsSession(const QNetworkReply& reply) {
  if (!options_.resumeTlsSessions) return;
  const QByteArray session = reply.sslConfiguration().sessionTicket();
  if (!session.isEmpty()) tlsSession_ = session;
}

QCoro::Task<nlohmann::json> decodeJsonAnswer(QByteArray body, QUrl url, qint64 onWorkerFrom) {
  // The text of why it is not JSON, or nothing.
  const auto decodeText = [](const QByteArray& text) -> std::variant<nlohmann::json, QString> {
    try {
      return decodeJsonWithinNesting(std::string_view(text.constData(), text.size()));
    } catch (const std::exception& error) {
      return QStringLiteral("the answer is not JSON: ") + QString::fromUtf8(error.what());
    }
  };
  std::variant<nlohmann::json, QString> decoded;
  if (onWorkerFrom > 0 && body.size() >= onWorkerFrom) {
    QFuture<std::variant<nlohmann::json, QString>> onWorker = QtConcurrent::run(decodeText, body);
    decoded = co_await onWorker;
  } else
    decoded = decodeText(body);
  if (const QString* failure = std::get_if<QString>(&decoded))
    throw HttpError(HttpError::Kind::Unknown, HttpRequestDescription{QStringLiteral("GET"), url, QString()}, *failure);
  co_return std::move(std::get<nlohmann::json>(decoded));
}

QCoro::Task<HttpResponse> HttpClient::send(QUrl url, Decode decode) {
  HttpResponse response;
  try {
    response = co_await exchange(std::move(url));
    noteAnswered();
  } catch (const HttpError& error) {
    noteFault(error);
    throw;
  }
  // Nothing of the client is touched after this wait: on a worker, the
  // client may be gone by its end.
  if (decode == Decode::Json && !response.body.isEmpty()) {
    QCoro::Task<nlohmann::json> decoded = decodeJsonAnswer(response.body, response.url, options_.decodeOnWorkerFrom);
    response.data = co_await std::move(decoded);
  }
  co_return response;
}

QCoro::Task<HttpResponse> HttpClient::exchange(QUrl url) {
  const HttpRequestDescription description{QStringLiteral("GET"), url, QString()};
  if (!url.isValid()) throw HttpError(HttpError::Kind::Unknown, description, QStringLiteral("invalid address"));

  QNetworkRequest request(url);
  if (!options_.contentType.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, options_.contentType);
  request.setPriority(options_.priority);
  if (options_.resumeTlsSessions && url.scheme() == QStringLiteral("https")) request.setSslConfiguration(tlsConfiguration());
  // With a limit of our own on the decoded bytes held, Qt's check of a
  // compressed body's ratio only races with it, and loses badly: Qt 6.4
  // reports that error without ever finishing the reply.
  if (options_.maxBodyBytes > 0) request.setDecompressedSafetyCheckThreshold(-1);

  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network_->get(request),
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
  const auto giveUp = [this, &givenUp, &givenUpBecause, &reply](HttpError::Kind kind, QString message) {
    if (givenUp) return;
    givenUp = kind;
    givenUpBecause = std::move(message);
    if (kind == HttpError::Kind::ConnectionTimeout || kind == HttpError::Kind::ReceiveTimeout)
      retireManagerOf(reply.get());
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
      // One byte past the limit at most: a compressed body decodes to far
      // more than arrived, and what is available is read in one go otherwise.
      body += reply->read(std::min(maxBody + 1 - body.size(), reply->bytesAvailable()));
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
  releaseIfRetired(reply->manager());
  for (QTimer* timer : {&connectTimer, &receiveTimer, &deadlineTimer}) timer->stop();
  if (givenUp) throw HttpError(*givenUp, description, givenUpBecause);

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) throw HttpError(failureKind(reply->error()), description, reply->errorString());

  HttpResponse response;
  response.statusCode = status.toInt();
  response.url = url;
  const bool answered = response.statusCode >= 200 && response.statusCode <= 299;
  // An answer that broke off after its head is no answer: a shortened plan
  // or list must never pass for the whole one.
  if (answered && reply->error() != QNetworkReply::NoError)
    throw HttpError(failureKind(reply->error()), description,
                    QStringLiteral("the answer broke off: ") + reply->errorString());
  // What is there, no more: a read of the limit itself takes a buffer of
  // that size, which the answer would carry for as long as it is kept.
  response.body = body + (maxBody > 0 ? reply->read(std::min(maxBody + 1 - body.size(), reply->bytesAvailable()))
                                      : reply->readAll());
  if (maxBody > 0 && response.body.size() > maxBody) throw HttpError(HttpError::Kind::TooLarge, description, tooLarge);
  if (!answered) {
    throw HttpError(HttpError::Kind::BadResponse, description,
                    QStringLiteral("status %1 %2")
                        .arg(response.statusCode)
                        .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()),
                    response.statusCode);
  }
  keepTlsSession(*reply);
  co_return response;
}

}  // namespace tovak
