/*
 * Defines the log categories and writes failures as warnings; the exception overload hands its
 * what() text, read as UTF-8, to the other.
 */
#include "log/log.h"

Q_LOGGING_CATEGORY(lcApp, "tovak.app")
Q_LOGGING_CATEGORY(lcHttp, "tovak.http")
Q_LOGGING_CATEGORY(lcSerial, "tovak.serial")
Q_LOGGING_CATEGORY(lcUnhandled, "tovak.unhandled")

namespace tovak {

void logFailure(const QLoggingCategory& category, const QString& text) {
  // Skips building the text when warnings are off; noquote() stops Qt quoting the string.
  if (category.isWarningEnabled())
    QMessageLogger(nullptr, 0, nullptr, category.categoryName()).warning().noquote()
        << QStringLiteral("[--- ") + text + QStringLiteral(" ---]");
}

void logFailure(const QLoggingCategory& category, const std::exception& error) {
  logFailure(category, QString::fromUtf8(error.what()));
}

}  // namespace tovak
