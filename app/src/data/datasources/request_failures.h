#pragma once

// How the data sources report a failed request: one line in the developer
// log, and a fresh client error for the caller that carries the caught
// error's text.

#include "http/http_client.h"

#include <QString>

#include <exception>

namespace tovak {

// The caught error's own text.
QString errorText(const std::exception& error);

// Writes "[--- " + text + " ---]" and gives the fresh client error to raise.
HttpError loggedClientError(const QString& text);

// A request's failure logged, and raised as a fresh client error.
struct LoggedAsClientError {
  [[noreturn]] void operator()(const HttpError& error) const { throw loggedClientError(error.toString()); }
};

}  // namespace tovak
