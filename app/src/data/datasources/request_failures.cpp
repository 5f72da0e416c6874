#include "src/data/datasources/request_failures.h"

#include "log/log.h"

namespace tovak {

QString errorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

HttpError loggedClientError(const QString& text) {
  logFailure(lcHttp(), text);
  return HttpError::wrapping(text);
}

QCoro::Task<HttpResponse> getReportingClientErrors(HttpClient& client, QString path, Query query) {
  try {
    co_return co_await client.get(std::move(path), std::move(query));
  } catch (const HttpError& error) {
    throw loggedClientError(error.toString());
  }
}

}  // namespace tovak
