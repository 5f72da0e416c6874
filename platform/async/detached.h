#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace tovak {

// Lets a started task run to its end without anyone awaiting it. An error that
// escapes it is written to the log as an unhandled error instead of vanishing;
// `keepAlive` (may be empty) stays referenced until the task has finished.
void runDetached(QCoro::Task<void> task, QString what, std::shared_ptr<const void> keepAlive = {});

}  // namespace tovak
