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

VisitLogWriter::VisitLogWriter(QString path, std::function<void(const QString&)> failed)
    : path_(std::move(path)), failed_(std::move(failed)), thread_([this] { run(); }) {}

VisitLogWriter::~VisitLogWriter() {
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void VisitLogWriter::write(std::vector<VisitRow> batch) {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    batches_.push_back(std::move(batch));
  }
  wake_.notify_one();
}

void VisitLogWriter::run() {
  try {
    const std::unique_ptr<SqliteDatabase> db = openForWriting(path_);
    for (;;) {
      std::vector<VisitRow> batch;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return finishing_ || !batches_.empty(); });
        if (batches_.empty()) return;
        batch = std::move(batches_.front());
        batches_.pop_front();
      }
      visit_table::append(*db, batch);
    }
  } catch (const std::exception& error) {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
      batches_.clear();
    }
    failed_(QString::fromUtf8(error.what()));
  }
}

}  // namespace tovak
