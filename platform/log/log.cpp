#include "log/log.h"

Q_LOGGING_CATEGORY(lcApp, "tovak.app")
Q_LOGGING_CATEGORY(lcHttp, "tovak.http")
Q_LOGGING_CATEGORY(lcSerial, "tovak.serial")
Q_LOGGING_CATEGORY(lcUnhandled, "tovak.unhandled")
