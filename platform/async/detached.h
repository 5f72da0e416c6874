#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>

namespace tovak {

// Lets a started task run to its end without anyone awaiting it. An error that
// escapes it is written to the log as an unhandled error instead of vanishing;
// `keepAlive` (may be empty) stays referenced until the task has finished.
void runDetached(QCoro::Task<void> task, QString what, std::shared_ptr<const void> keepAlive = {});

// The report of an error that escaped the work `what` names: one line of the
// uncaught errors' log.
void reportUnhandled(const QString& what, const std::exception& error);

}  // namespace tovak
