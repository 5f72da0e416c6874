#pragma once

// ANSWERS_AHEAD=1: the sales server's answers kept and fetched ahead. The
// kept answers live in the folder `answers` beside the plan store's
// (PLAN_STORE, else the user's cache folder's tovak/plans), whether or not
// PLANS_AHEAD is on.

#include "http/http_client.h"

#include <QString>

namespace tovak {

class ServiceScope;

bool answersAheadOn();

// The visitor's client as the answers kept want it: large answers decoded on
// a worker, TLS sessions resumed by every later connection.
HttpOptions withAnswersAhead(HttpOptions options);

// With ANSWERS_AHEAD on: the kept answers (read from their folder on a
// worker) and the answers ahead, in `scope`, over the visitor's `client`.
// Watches every input event of the application while the scope lives.
void registerAnswersAhead(ServiceScope& scope, HttpClient& client);

// The kept answers' folder.
QString answerStoreFolder();

}  // namespace tovak
