#pragma once

// The HTTP client shell: a base address, a content type, time-outs, ordered
// query parameters, JSON decoding, and one error type that carries a
// description of the request it came from.

#include "http/query.h"

#include <QByteArray>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSet>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <stdexcept>

class QNetworkReply;

namespace tovak {

struct HttpOptions {
  QUrl baseUrl;
  QString contentType = QStringLiteral("application/json");  // empty: no Content-Type header
  // Zero means no limit. The connect time-out runs until the request has gone
  // out (ConnectionTimeout); the receive time-out limits each wait for the
  // answer's next bytes after that (ReceiveTimeout); the answer deadline
  // limits the whole request, from its start to the answer's last byte, so
  // that an answer trickling in never holds a connection for good
  // (ReceiveTimeout too).
  std::chrono::milliseconds connectTimeout{0};
  std::chrono::milliseconds receiveTimeout{0};
  std::chrono::milliseconds answerDeadline{0};
  // The most bytes of an answer's body the client holds; a longer one is not
  // read further and ends as TooLarge. Zero means no limit.
  qint64 maxBodyBytes = 0;
  // Where this client's requests stand among those of its manager's queue.
  QNetworkRequest::Priority priority = QNetworkRequest::NormalPriority;
  // A JSON body of at least this many bytes is decoded on a worker thread,
  // so that the UI thread never stops for it. Zero: decoded in place.
  qint64 decodeOnWorkerFrom = 0;
  // Qt 6.4 resumes a TLS 1.2 session only among the connections of one
  // manager to one host, and a TLS 1.3 session never (it takes the session
  // when the handshake ends, before a TLS 1.3 server sends its tickets). With
  // this, the session of the newest answer is carried to the connections of
  // the fresh manager the client takes after a time-out, which resume it in
  // place of a whole handshake.
  bool resumeTlsSessions = false;
};

struct HttpRequestDescription {
  QString method;
  QUrl url;
  // Free text the request carried; a fresh error wrapping another one keeps
  // that error's text here.
  QString data;
};

class HttpError : public std::runtime_error {
 public:
  enum class Kind {
    Unknown,
    ConnectionTimeout,
    ReceiveTimeout,
    BadResponse,
    BadCertificate,
    Cancel,
    ConnectionError,
    TooLarge,
  };

  HttpError(Kind kind, HttpRequestDescription request, QString message, std::optional<int> statusCode = {});
  // A fresh error of the default kind whose description carries `caught`.
  static HttpError wrapping(const QString& caught);

  Kind kind() const { return kind_; }
  const HttpRequestDescription& request() const { return request_; }
  std::optional<int> statusCode() const { return statusCode_; }
  const QString& message() const { return message_; }
  QString toString() const;

 private:
  Kind kind_;
  HttpRequestDescription request_;
  QString message_;
  std::optional<int> statusCode_;
};

QString toString(HttpError::Kind kind);

struct HttpResponse {
  int statusCode = 0;
  QUrl url;
  QByteArray body;
  // The decoded body; null when the body is empty.
  nlohmann::json data;
};

// `body` as JSON: on a worker thread when it is at least `onWorkerFrom`
// bytes (zero: never), in place otherwise. One that is not JSON raises
// HttpError (Kind::Unknown) naming `url`.
QCoro::Task<nlohmann::json> decodeJsonAnswer(QByteArray body, QUrl url, qint64 onWorkerFrom);

class HttpClient {
 public:
  explicit HttpClient(HttpOptions options);
  // Ends every request still under way as cancelled, so that no caller
  // waits on for ever (and what its wait keeps alive is freed).
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Whether `baseUrl` is an absolute address with a scheme and a host.
  static bool isValidBaseUrl(const QUrl& baseUrl);

  const HttpOptions& options() const { return options_; }

  // The base address joined with `path` (one slash between them) and the query.
  QUrl resolve(const QString& path, const Query& query = {}) const;

  // GET relative to the base, body decoded as JSON. A status from 200 to 299
  // is an answer, anything else raises HttpError.
  QCoro::Task<HttpResponse> get(QString path, Query query = {});
  // GET of an absolute address (a plan drawing, say); the body stays raw.
  QCoro::Task<HttpResponse> getBytes(QUrl url);
  // GET of an absolute address (a page's `next`), body decoded as JSON.
  QCoro::Task<HttpResponse> getJson(QUrl url);

  // Ends every request under way at once, as cancelled (Kind::Cancel).
  void abortAll();
  // Ends the requests under way to `url` at once, as cancelled.
  void abort(const QUrl& url);
  // Opens a connection to the server (TCP, and TLS for https) without a
  // request, so that the next request finds it open.
  void warmUp();

  // How the server has answered: when it last did (any status below 500),
  // and, while it does not (no connection, a time-out, a 5xx answer), what
  // went wrong and since when. All in UTC.
  struct PeerHealth {
    QDateTime lastOkAt;
    QString fault;
    QDateTime faultSince;
  };
  const PeerHealth& peerHealth() const { return peerHealth_; }

 private:
  enum class Decode { Json, None };
  // One request, and what it says of the server's health.
  QCoro::Task<HttpResponse> send(QUrl url, Decode decode);
  // The answer's status and raw body.
  QCoro::Task<HttpResponse> exchange(QUrl url);
  // A time-out says the connections of the reply's manager may be dead (a
  // router rebooted under them): later requests go out through a fresh
  // manager, with connections of their own.
  void retireManagerOf(QNetworkReply* timedOut);
  // Deletes a retired manager once no request under way uses it.
  void releaseIfRetired(QNetworkAccessManager* manager);

  void noteAnswered();
  void noteFault(const HttpError& error);
  // The TLS settings of the next connection: the newest session, when kept.
  QSslConfiguration tlsConfiguration() const;
  void keepTlsSession(const QNetworkReply& reply);

  HttpOptions options_;
  PeerHealth peerHealth_;
  // Parent of every manager, the retired ones included, so that whatever is
  // left of them goes with the client.
  QObject managers_;
  QNetworkAccessManager* network_;
  QSet<QNetworkReply*> underWay_;
  QByteArray tlsSession_;  // with resumeTlsSessions: the newest one
};

}  // namespace tovak
