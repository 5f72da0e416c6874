#pragma once

// The visit log's worker: a thread of its own owns the database connection
// and writes each batch it is handed in one transaction, so the UI thread
// never waits for the disk. A failure (the database cannot be opened or
// written) is reported once; the batches that come while the database is
// failing are dropped and counted, and the database is opened and written
// again at most once per retry interval, at the next batch, until it takes:
// then the number of rows dropped is reported.

#include "services/visit_log/visit_row.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

namespace tovak {

class SqliteDatabase;

class VisitLogWriter {
 public:
  // How long a write waits for another program's lock on the file.
  static constexpr int kBusyTimeoutMs = 2000;
  // A disk filled by something else, a technician's shell holding a lock:
  // minutes. Trying once a minute costs nothing and loses at most that much.
  static constexpr std::chrono::milliseconds kRetryInterval{60'000};

  struct Reports {
    // With SQLite's message, when writing stops working.
    std::function<void(const QString& reason)> failed;
    // When it works again, with the rows dropped meanwhile.
    std::function<void(std::size_t dropped)> resumed;
  };

  // The reports are called on the worker thread.
  VisitLogWriter(QString path, Reports reports, std::chrono::milliseconds retryInterval = kRetryInterval);
  // Writes the batches handed over so far, then ends the thread.
  ~VisitLogWriter();
  VisitLogWriter(const VisitLogWriter&) = delete;
  VisitLogWriter& operator=(const VisitLogWriter&) = delete;

  void write(VisitBatch batch);

  // Kept by the worker, read from any thread: rows in the database, those
  // the fleet has not had acknowledged, rows dropped since start (their
  // batch could not be written).
  std::int64_t rows() const { return rows_; }
  std::int64_t unsent() const { return unsent_; }
  std::int64_t dropped() const { return droppedTotal_; }
  // After a job that changed the rows (`rows` too) or only their marks:
  // counted afresh.
  void recount(SqliteDatabase& db, bool rows = true);
  // Runs `job` on the worker, in order with the batches, with the database;
  // with none where it cannot be opened now.
  void submit(std::function<void(SqliteDatabase*)> job);

 private:
  using Work = std::variant<VisitBatch, std::function<void(SqliteDatabase*)>>;

  void run();
  // Writes the batch, opening the database first where needed; false when
  // either failed (the connection is then let go).
  bool store(std::unique_ptr<SqliteDatabase>& db, const VisitBatch& batch);

  const QString path_;
  const Reports reports_;
  const std::chrono::milliseconds retryInterval_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Work> work_;
  bool finishing_ = false;
  std::atomic<std::int64_t> rows_ = 0;
  std::atomic<std::int64_t> unsent_ = 0;
  std::atomic<std::int64_t> droppedTotal_ = 0;
  // Worker thread only.
  bool failing_ = false;
  std::size_t dropped_ = 0;
  std::chrono::steady_clock::time_point lastFailure_{};
  std::thread thread_;
};

}  // namespace tovak
