#include "async/detached.h"

#include "log/log.h"

namespace tovak {
namespace {

QCoro::Task<void> awaitReporting(QCoro::Task<void> task, QString what, std::shared_ptr<const void> keepAlive) {
  // `keepAlive` is a parameter so that the coroutine frame holds it until the end.
  [[maybe_unused]] const auto& held = keepAlive;
  try {
    co_await std::move(task);
  } catch (const std::exception& error) {
    reportUnhandled(what, error);
  } catch (...) {
    qCWarning(lcUnhandled).noquote() << "Unhandled error in" << what + ": unknown error";
  }
}

}  // namespace

void reportUnhandled(const QString& what, const std::exception& error) {
  qCWarning(lcUnhandled).noquote() << "Unhandled error in" << what + ":" << error.what();
}

void runDetached(QCoro::Task<void> task, QString what, std::shared_ptr<const void> keepAlive) {
  // The coroutine starts at once; dropping its Task lets it finish on its own.
  awaitReporting(std::move(task), std::move(what), std::move(keepAlive));
}

}  // namespace tovak
