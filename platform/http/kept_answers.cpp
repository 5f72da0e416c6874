/*
 * Keeps the server's last answers and refreshes them. kept() reads the store that ask() writes to
 * and removes from, both under the address's fully encoded text. decode() turns a raw body into
 * JSON, while gone() and unreachable() sort the errors ask() rethrows.
 */
#include "http/kept_answers.h"

#include "log/log.h"

namespace tovak {
KeptAnswers::KeptAnswers(HttpClient& client, std::shared_ptr<AnswerStore> store, Options options)
    : client_(client), store_(std::move(store)), options_(std::move(options)) {}

QDateTime KeptAnswers::now() const { return options_.now ? options_.now() : QDateTime::currentDateTimeUtc(); }

std::optional<KeptAnswers::Kept> KeptAnswers::kept(const QUrl& address) {
  std::optional<KeptAnswer> answer = store_->find(key(address));
  if (!answer) return std::nullopt;
  const QDateTime at = now();
  const qint64 age = answer->confirmedAt.msecsTo(at);
  if (age > options_.shownFor.count()) return std::nullopt;
  // By default, an age of 9,999 ms is recent and 10,000 ms is not. A negative age, after the clock
  // was set back, is still shown but never recent.
  return Kept{std::move(*answer), age >= 0 && age < options_.askAgainAfter.count()};
}

QCoro::Task<nlohmann::json> KeptAnswers::decode(const QByteArray& body, const QUrl& address) const {
  return decodeJsonAnswer(body, address, client_.options().decodeOnWorkerFrom);
}

void KeptAnswers::forget(const QUrl& address) { store_->remove(key(address)); }

QCoro::Task<HttpResponse> KeptAnswers::ask(QUrl address) {
  if (asking_) asking_(address);
  // Only what was taken before the wait is used after it.
  const std::shared_ptr<AnswerStore> store = store_;
  // The copied pointer, key and clock stay valid even if this object is destroyed while the
  // coroutine is suspended.
  const QString stored = key(address);
  const std::function<QDateTime()> clock = options_.now;
  QCoro::Task<HttpResponse> asked = client_.getBytes(address);
  try {
    HttpResponse response = co_await std::move(asked);
    // Any other status returned without an error leaves the kept answer as it was.
    if (response.statusCode == 200)
      store->put(stored, response.body, clock ? clock() : QDateTime::currentDateTimeUtc());
    co_return response;
  } catch (const HttpError& error) {
    // Time-outs, cancellations and other statuses keep the stored answer.
    if (gone(error)) store->remove(stored);
    throw;
  }
}

bool KeptAnswers::gone(const HttpError& error) {
  return error.kind() == HttpError::Kind::BadResponse && (error.statusCode() == 404 || error.statusCode() == 410);
}

bool KeptAnswers::unreachable(const HttpError& error) {
  switch (error.kind()) {
    case HttpError::Kind::ConnectionTimeout:
    case HttpError::Kind::ReceiveTimeout:
    case HttpError::Kind::ConnectionError:
      return true;
    case HttpError::Kind::BadResponse: {
      // A missing status becomes 0, which matches no gateway code; a plain 500 also yields false.
      const int status = error.statusCode().value_or(0);
      return status == 502 || status == 503 || status == 504;
    }
    case HttpError::Kind::Unknown:
    case HttpError::Kind::BadCertificate:
    case HttpError::Kind::Cancel:
    case HttpError::Kind::TooLarge:
      return false;
  }
  return false;
}

void KeptAnswers::logShownWhileAway(const HttpError& error, const Kept& kept) {
  logFailure(lcHttp(), error.toString() + QStringLiteral("; the answer kept from %1 stays shown")
                                              .arg(kept.answer.confirmedAt.toString(Qt::ISODate)));
}

}  // namespace tovak
