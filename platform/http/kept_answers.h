#pragma once

// The visitor's requests with the answers kept (ANSWERS_AHEAD): what the
// server last said of an address is shown at once, and the server is asked
// again; its answer replaces the kept one, a 404 or 410 forgets it, and a
// server that cannot be reached leaves the kept answer in use, unless the
// server last confirmed it more than a day ago (no price from last week
// offered as today's).

#include "http/answer_store.h"
#include "http/http_client.h"

#include <QDateTime>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tovak {

class KeptAnswers {
 public:
  struct Options {
    // A kept answer the server confirmed longer ago is not shown.
    std::chrono::milliseconds shownFor = std::chrono::hours(24);
    // An answer the server gave this recently (fetched ahead while the
    // visitor was on the way, say) is taken as its answer now, without
    // asking again.
    std::chrono::milliseconds askAgainAfter = std::chrono::seconds(10);
    // The wall clock, in UTC; the system's when empty.
    std::function<QDateTime()> now;
  };

  // The client and the store must outlive this object.
  KeptAnswers(HttpClient& client, std::shared_ptr<AnswerStore> store, Options options);

  struct Kept {
    KeptAnswer answer;
    bool recent = false;  // within askAgainAfter: no need to ask the server
  };
  // The answer kept for the address that may be shown now.
  std::optional<Kept> kept(const QUrl& address);
  // An answer's body as JSON: on a worker when it is large (as the client
  // decodes answers). Raises HttpError when it is not JSON.
  QCoro::Task<nlohmann::json> decode(const QByteArray& body, const QUrl& address) const;
  // Forgets the address's kept answer (one the screens could not read).
  void forget(const QUrl& address);

  // Asks the server for the address; the answer's body comes undecoded
  // (decode() reads it when it is not the one kept). A 200 answer is kept as
  // the address's newest; a 404 or 410 forgets it; the error is raised as
  // the client's.
  QCoro::Task<HttpResponse> ask(QUrl address);
  // A failure that says nothing of the address: the server could not be
  // reached (no connection, a time-out, or a gateway's 502, 503 or 504).
  static bool unreachable(const HttpError& error);
  // The server has the address no more (404 or 410).
  static bool gone(const HttpError& error);
  // The one line of a request that failed while a kept answer stays shown.
  static void logShownWhileAway(const HttpError& error, const Kept& kept);

  // Told of the address whenever a visitor's request starts.
  void setAsking(std::function<void(const QUrl&)> asking) { asking_ = std::move(asking); }

  HttpClient& client() { return client_; }
  AnswerStore& store() { return *store_; }
  // The wall clock the answers are dated by.
  QDateTime now() const;

 private:
  static QString key(const QUrl& address) { return address.toString(QUrl::FullyEncoded); }

  HttpClient& client_;
  std::shared_ptr<AnswerStore> store_;
  Options options_;
  std::function<void(const QUrl&)> asking_;
};

}  // namespace tovak
