#pragma once

// Records what the code under test writes to the log, one entry per message.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tovak::test {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Messages of `category` (all categories when empty), in order.
  QStringList messages(const QString& category = {}) const;
  bool contains(const QString& message, const QString& category = {}) const;
  void clear();

 private:
  static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

  QtMessageHandler previous_;
};

}  // namespace tovak::test
