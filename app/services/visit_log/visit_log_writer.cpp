#include "services/visit_log/visit_log_writer.h"

#include "services/visit_log/visit_table.h"
#include "sqlite/sqlite_database.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace tovak {
namespace {

std::unique_ptr<SqliteDatabase> openForWriting(const QString& path) {
  // The suggested place, under the kiosk user's data folder, may not exist yet.
  QDir().mkpath(QFileInfo(path).absolutePath());
  auto db = std::make_unique<SqliteDatabase>(path, SqliteDatabase::Mode::ReadWriteCreate);
  db->setBusyTimeout(VisitLogWriter::kBusyTimeoutMs);
  // Write-ahead logging: a write cut short by a crash or a kill loses its own
  // transaction only, and tovakctl can read while the kiosk writes.
  const QString mode = db->single("PRAGMA journal_mode=WAL");
  if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
    throw SqliteError(0, QStringLiteral("write-ahead logging refused (journal mode %1)").arg(mode));
  db->execute("PRAGMA synchronous=NORMAL");
  visit_table::create(*db);
  return db;
}

}  // namespace

VisitLogWriter::VisitLogWriter(QString path, Reports reports, std::chrono::milliseconds retryInterval)
    : path_(std::move(path)),
      reports_(std::move(reports)),
      retryInterval_(retryInterval),
      thread_([this] { run(); }) {}

VisitLogWriter::~VisitLogWriter() {
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void VisitLogWriter::write(VisitBatch batch) {
  {
    std::lock_guard lock(mutex_);
    work_.emplace_back(std::move(batch));
  }
  wake_.notify_one();
}

void VisitLogWriter::submit(std::function<void(SqliteDatabase*)> job) {
  {
    std::lock_guard lock(mutex_);
    work_.emplace_back(std::move(job));
  }
  wake_.notify_one();
}

void VisitLogWriter::recount(SqliteDatabase& db, bool rows) {
  const visit_table::Counts counts = visit_table::counts(db, rows);
  if (rows) rows_ = counts.rows;
  unsent_ = counts.unsent;
}

bool VisitLogWriter::store(std::unique_ptr<SqliteDatabase>& db, const VisitBatch& batch) {
  try {
    if (!db) {
      db = openForWriting(path_);
      recount(*db);
    }
    if (!batch.rows.empty() || !batch.codesShown.empty()) visit_table::append(*db, batch);
    rows_ += static_cast<std::int64_t>(batch.rows.size());
    unsent_ += static_cast<std::int64_t>(batch.rows.size());
    if (batch.upkeep) visit_table::upkeep(*db);
    return true;
  } catch (const std::exception& error) {
    // Opened afresh at the next attempt: the file may have been replaced, its
    // disk remounted, and a failed transaction leaves nothing to keep.
    db.reset();
    lastFailure_ = std::chrono::steady_clock::now();
    if (!std::exchange(failing_, true)) reports_.failed(QString::fromUtf8(error.what()));
    return false;
  }
}

void VisitLogWriter::run() {
  // Opened at once, so that a database that cannot be used is told at start.
  std::unique_ptr<SqliteDatabase> db;
  store(db, {});
  for (;;) {
    Work work;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return finishing_ || !work_.empty(); });
      if (work_.empty()) return;
      work = std::move(work_.front());
      work_.pop_front();
    }
    const bool attemptDue = db || std::chrono::steady_clock::now() - lastFailure_ >= retryInterval_;
    if (auto* job = std::get_if<std::function<void(SqliteDatabase*)>>(&work)) {
      if (attemptDue && !db) store(db, {});
      try {
        (*job)(db.get());
      } catch (const std::exception& error) {
        // A job's own failure (a disk that filled since): the connection is let go as for a batch.
        db.reset();
        lastFailure_ = std::chrono::steady_clock::now();
        if (!std::exchange(failing_, true)) reports_.failed(QString::fromUtf8(error.what()));
      }
      continue;
    }
    const VisitBatch& batch = std::get<VisitBatch>(work);
    if (!attemptDue || !store(db, batch)) {
      dropped_ += batch.rows.size();
      droppedTotal_ += static_cast<std::int64_t>(batch.rows.size());
      continue;
    }
    if (std::exchange(failing_, false)) reports_.resumed(std::exchange(dropped_, 0));
  }
}

}  // namespace tovak
