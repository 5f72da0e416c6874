#pragma once

#include <QLoggingCategory>
#include <QString>

#include <exception>

// One category per concern; every message is one line.
Q_DECLARE_LOGGING_CATEGORY(lcApp)        // application shell, state holders
Q_DECLARE_LOGGING_CATEGORY(lcHttp)       // sales server requests
Q_DECLARE_LOGGING_CATEGORY(lcSerial)     // the lighting controller's line
Q_DECLARE_LOGGING_CATEGORY(lcUnhandled)  // errors nobody caught

namespace tovak {

// The one form a caught failure takes in the developer log:
// "[--- " + text + " ---]", a warning of `category`.
void logFailure(const QLoggingCategory& category, const QString& text);
void logFailure(const QLoggingCategory& category, const std::exception& error);

}  // namespace tovak
