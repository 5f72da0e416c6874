#pragma once

#include <QLoggingCategory>

// The records' own log category, so that the records library needs nothing
// but Qt Core and the JSON library.
Q_DECLARE_LOGGING_CATEGORY(lcRecords)
