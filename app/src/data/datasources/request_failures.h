#pragma once

// How the data sources report a failed request: one line in the developer
// log, and a fresh client error for the caller that carries the caught
// error's text.

#include "http/http_client.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <exception>

namespace tovak {

// The caught error's own text.
QString errorText(const std::exception& error);

// Writes "[--- " + text + " ---]" and gives the fresh client error to raise.
HttpError loggedClientError(const QString& text);

// GET through `client`; a client error is logged and raised as a fresh client
// error. Any other status from 200 to 299 comes back for the caller to judge.
QCoro::Task<HttpResponse> getReportingClientErrors(HttpClient& client, QString path, Query query);

}  // namespace tovak
