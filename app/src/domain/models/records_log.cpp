/*
 * Defines the log category under the name that logging filter rules match.
 */
#include "src/domain/models/records_log.h"

Q_LOGGING_CATEGORY(lcRecords, "tovak.records")
