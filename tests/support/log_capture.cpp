/*
 * Puts a handler in place of Qt's process-wide message handler while a LogCapture lives, and keeps
 * the text and category of what passes through it. Qt calls a plain function without an object, so
 * the entries are file-level and a new capture empties them.
 */
#include "support/log_capture.h"

#include <utility>
#include <vector>

namespace tovak::test {
namespace {

struct Entry {
  QString category;
  QString message;
};

std::vector<Entry> entries;
QtMessageHandler forward = nullptr;

}  // namespace

LogCapture::LogCapture() : previous_(qInstallMessageHandler(&LogCapture::handler)) {
  forward = previous_;
  entries.clear();
}

LogCapture::~LogCapture() {
  qInstallMessageHandler(previous_);
  entries.clear();
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  entries.push_back({QString::fromLatin1(context.category ? context.category : ""), message});
  if (qEnvironmentVariableIsSet("TOVAK_TEST_SHOW_LOG") && forward) forward(type, context, message);
}

QStringList LogCapture::messages(const QString& category) const {
  QStringList result;
  for (const Entry& entry : entries)
    if (category.isEmpty() || entry.category == category) result << entry.message;
  return result;
}

bool LogCapture::contains(const QString& message, const QString& category) const {
  // The whole text must match: "door" does not find "door open".
  return messages(category).contains(message);
}

void LogCapture::clear() { entries.clear(); }

}  // namespace tovak::test
