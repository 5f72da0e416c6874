#pragma once

// The visit log's worker: a thread of its own owns the database connection
// and writes each batch it is handed in one transaction, so the UI thread
// never waits for the disk. The first failure (the database cannot be
// opened or written) is reported once and ends its work; later batches are
// dropped.

#include "services/visit_log/visit_row.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tovak {

class VisitLogWriter {
 public:
  // How long a write waits for another program's lock on the file.
  static constexpr int kBusyTimeoutMs = 2000;

  // `failed` is called on the worker thread, once, with SQLite's message.
  VisitLogWriter(QString path, std::function<void(const QString&)> failed);
  // Writes the batches handed over so far, then ends the thread.
  ~VisitLogWriter();
  VisitLogWriter(const VisitLogWriter&) = delete;
  VisitLogWriter& operator=(const VisitLogWriter&) = delete;

  void write(std::vector<VisitRow> batch);

 private:
  void run();

  const QString path_;
  const std::function<void(const QString&)> failed_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::vector<VisitRow>> batches_;
  bool finishing_ = false;
  bool stopped_ = false;
  std::thread thread_;
};

}  // namespace tovak
