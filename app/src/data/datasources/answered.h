#pragma once

// One request of a data source, with or without the answers kept
// (ANSWERS_AHEAD). Without them it is the server's answer alone. With them,
// a kept answer is handed to the caller at once, the server is asked again
// (unless it gave that answer moments ago), and its answer comes back as the
// request's value, or the very kept value when it is the same, so that an
// unchanged answer changes nothing on screen. A server that cannot be
// reached leaves the kept value as the request's value, with one line.

#include "http/http_client.h"
#include "http/kept_answers.h"
#include "http/query.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>

namespace tovak {

// A request's path and ordered query, relative to the client's base address.
struct ServerRequest {
  QString path;
  Query query;
};

// What a caller is told of a kept answer: `coming` at once when one is kept
// (before the request's first wait), `kept` with its value when it is read.
template <typename T>
struct Shown {
  std::function<void()> coming;
  std::function<void(T)> kept;
};

// A request's failure raised as it is.
struct RaisedAsItIs {
  void operator()(const HttpError&) const {}
};

// `interpret` turns an answer (its status and decoded body) into the value,
// raising where the answer is not one; it is the data source's own rule.
// `failed` is told of the request's own failure (not of what `interpret`
// raises) and may raise an error of its own in its place.
template <typename T, typename Interpret, typename Failed = RaisedAsItIs>
QCoro::Task<T> answered(HttpClient& client, KeptAnswers* keeper, ServerRequest request, Interpret interpret,
                        Shown<T> shown, Failed failed = {}) {
  if (!keeper) {
    HttpResponse response;
    QCoro::Task<HttpResponse> asked = client.get(std::move(request.path), std::move(request.query));
    try {
      response = co_await std::move(asked);
    } catch (const HttpError& error) {
      failed(error);
      throw;
    }
    co_return interpret(response);
  }
  const QUrl address = client.resolve(request.path, request.query);
  std::optional<KeptAnswers::Kept> kept = keeper->kept(address);
  std::optional<T> keptValue;
  if (kept) {
    if (shown.coming) shown.coming();
    try {
      HttpResponse answer;
      answer.statusCode = 200;
      answer.url = address;
      answer.body = kept->answer.body;
      QCoro::Task<nlohmann::json> decoded = keeper->decode(answer.body, address);
      answer.data = co_await std::move(decoded);
      keptValue = interpret(answer);
    } catch (const std::exception&) {
      // Kept by an earlier version, or damaged: the server's answer counts alone.
      keeper->forget(address);
    }
    if (keptValue && shown.kept) shown.kept(*keptValue);
    if (keptValue && kept->recent) co_return std::move(*keptValue);
  }
  HttpResponse response;
  QCoro::Task<HttpResponse> asked = keeper->ask(address);
  try {
    response = co_await std::move(asked);
  } catch (const HttpError& error) {
    if (!keptValue || !KeptAnswers::unreachable(error)) {
      failed(error);
      throw;
    }
    KeptAnswers::logShownWhileAway(error, *kept);
    co_return std::move(*keptValue);
  }
  // The server's body is read only when it is not the one kept.
  if (keptValue && response.statusCode == 200 && response.body == kept->answer.body) co_return std::move(*keptValue);
  if (!response.body.isEmpty()) {
    QCoro::Task<nlohmann::json> decoded = keeper->decode(response.body, address);
    try {
      response.data = co_await std::move(decoded);
    } catch (const HttpError& error) {
      // Not JSON: the client's own failure, and nothing to keep.
      keeper->forget(address);
      failed(error);
      throw;
    }
  }
  co_return interpret(response);
}

}  // namespace tovak
