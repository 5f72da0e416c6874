#pragma once

#include <QLoggingCategory>

// One category per concern; every message is one line.
Q_DECLARE_LOGGING_CATEGORY(lcApp)        // application shell, state holders
Q_DECLARE_LOGGING_CATEGORY(lcHttp)       // sales server requests
Q_DECLARE_LOGGING_CATEGORY(lcSerial)     // the lighting controller's line
Q_DECLARE_LOGGING_CATEGORY(lcUnhandled)  // errors nobody caught
