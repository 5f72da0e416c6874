/*
 * Turns a caught error into its text, and logs that text before wrapping it for raising.
 */
#include "src/data/datasources/request_failures.h"

#include "log/log.h"

namespace tovak {

QString errorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

HttpError loggedClientError(const QString& text) {
  logFailure(lcHttp(), text);
  return HttpError::wrapping(text);
}

}  // namespace tovak
