/*
 * Turns what visitors do into rows and hands them in batches to a VisitLogWriter, whose worker
 * does the database work. The event methods build a VisitRow and pass it to record(), which stamps
 * it and adds it to pending_; sendBatch() gives pending_ away when it is full, when batchTimer_
 * fires, or when upkeep(), nextUnsent() or the destructor asks. Jobs submitted to the writer
 * answer through queued calls, so logging and callbacks run on this object's thread. lastCard_
 * remembers the latest opened card, so that codeShown() can mark its row.
 */
#include "services/visit_log/visit_log.h"

#include "env/env.h"
#include "log/log.h"
#include "services/visit_log/visit_log_writer.h"
#include "src/domain/models/filter_model.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

#include <utility>

namespace tovak {
namespace {

// Only the choices that were made are written: rooms 1 and 2 with the euro layout give
// {"euroLayout":true,"rooms":["1","2"]}, and a filter with nothing chosen gives {}. An empty set
// of rooms counts as no choice.
QString choicesJson(const FilterModel& filter) {
  nlohmann::json choices = nlohmann::json::object();
  if (filter.roomKeys && !filter.roomKeys->empty()) {
    nlohmann::json& rooms = choices["rooms"] = nlohmann::json::array();
    for (const QString& key : *filter.roomKeys) rooms.push_back(key.toStdString());
  }
  if (filter.euroLayout) choices["euroLayout"] = true;
  if (filter.priceFrom) choices["priceFrom"] = *filter.priceFrom;
  if (filter.priceTo) choices["priceTo"] = *filter.priceTo;
  if (filter.floorFrom) choices["floorFrom"] = *filter.floorFrom;
  if (filter.floorTo) choices["floorTo"] = *filter.floorTo;
  return QString::fromStdString(choices.dump());
}

VisitRow row(VisitKind kind) {
  VisitRow row;
  row.kind = kind;
  return row;
}

VisitRow onFloor(VisitKind kind, Sections section, std::int64_t floor, const QString& floorId) {
  VisitRow onFloor = row(kind);
  onFloor.section = sectionNumber(section);
  onFloor.floor = floor;
  onFloor.floorId = floorId;
  return onFloor;
}

}  // namespace

VisitLog::VisitLog(const QString& path, std::chrono::milliseconds retryInterval) : path_(path) {
  // The worker reports from its own thread; the reports are logged on this one.
  VisitLogWriter::Reports reports;
  reports.failed = [this, retryInterval](const QString& reason) {
    // With `this` as the context, Qt drops a queued call that is still waiting when the log is
    // destroyed.
    QMetaObject::invokeMethod(
        this,
        [this, reason, retryInterval] {
          logFailure(lcApp(), QStringLiteral("visit log %1: %2; rows are dropped until it can be written, "
                                             "tried again at most every %3 s")
                                  .arg(path_, reason)
                                  .arg(std::chrono::duration<double>(retryInterval).count()));
        },
        Qt::QueuedConnection);
  };
  reports.resumed = [this](std::size_t dropped) {
    QMetaObject::invokeMethod(
        this,
        [this, dropped] {
          qCInfo(lcApp).noquote()
              << QStringLiteral("visit log %1: recording again; %2 rows could not be written and were dropped")
                     .arg(path_)
                     .arg(dropped);
        },
        Qt::QueuedConnection);
  };
  writer_ = std::make_unique<VisitLogWriter>(path, std::move(reports), retryInterval);
  batchTimer_.setSingleShot(true);
  batchTimer_.setInterval(kBatchInterval);
  connect(&batchTimer_, &QTimer::timeout, this, &VisitLog::sendBatch);
  trimTimer_.setInterval(std::chrono::hours(24));
  connect(&trimTimer_, &QTimer::timeout, this, &VisitLog::trim);
  trimTimer_.start();
  // The timer first fires after a day, so a kiosk restarted more often than that would not be
  // trimmed without this call.
  trim();
}

void VisitLog::trim() {
  // The cutoff is a local date such as 2024-03-01, the same form that localTime begins with in
  // record().
  const QString before = QDate::currentDate().addDays(-kKeepDays).toString(Qt::ISODate);
  VisitLogWriter* writer = writer_.get();
  writer_->submit([this, writer, before](SqliteDatabase* db) {
    // The writer passes null when it has no database to work on; the trim is then left to the next
    // day's timer or the next start.
    if (!db) return;
    const visit_table::Trimmed trimmed = visit_table::trim(*db, before, kMostRows);
    if (trimmed.rows == 0) return;
    // Rows were removed, so the writer's counts, which counts() reads, are taken anew.
    writer->recount(*db);
    QMetaObject::invokeMethod(
        this,
        [this, trimmed] {
          qCInfo(lcApp).noquote() << QStringLiteral(
                                         "visit log %1: %2 rows older than %3 days or past %4 removed, %5 of them never "
                                         "acknowledged by the fleet")
                                         .arg(path_)
                                         .arg(trimmed.rows)
                                         .arg(kKeepDays)
                                         .arg(kMostRows)
                                         .arg(trimmed.unsent);
        },
        Qt::QueuedConnection);
  });
}

void VisitLog::nextUnsent(const QString& idPrefix, int maxRows, int maxBytes,
                          std::function<void(visit_table::Outgoing)> done) {
  // Rows still waiting in pending_ are handed over first, ahead of the job that reads the unsent
  // ones.
  sendBatch();
  // lastCard_ is copied here, on the log's thread, and goes along as `held`: codeShown() may still
  // mark that card's row. Without a database `done` is still called, with an empty Outgoing, so
  // the caller is not left waiting.
  writer_->submit([this, idPrefix, maxRows, maxBytes, held = lastCard_, done = std::move(done)](SqliteDatabase* db) {
    visit_table::Outgoing outgoing;
    if (db) outgoing = visit_table::unsent(*db, idPrefix, held, maxRows, maxBytes);
    QMetaObject::invokeMethod(
        this, [done, outgoing = std::move(outgoing)]() mutable { done(std::move(outgoing)); }, Qt::QueuedConnection);
  });
}

void VisitLog::markSent(std::vector<std::int64_t> rowIds) {
  VisitLogWriter* writer = writer_.get();
  // The raw pointer is enough, since the job is run by the very writer it points to.
  writer_->submit([writer, rowIds = std::move(rowIds)](SqliteDatabase* db) {
    if (!db) return;
    visit_table::markSent(*db, rowIds);
    writer->recount(*db, false);
  });
}

VisitLog::Counts VisitLog::counts() const { return Counts{writer_->rows(), writer_->unsent(), writer_->dropped()}; }

void VisitLog::cardClosed(const QString& flatId) {
  // Closing an earlier card leaves a newer one in place. Once cleared, a code shown for this flat
  // marks nothing until its card is opened again.
  if (lastCard_.flatId == flatId) lastCard_ = {};
}

VisitLog::~VisitLog() {
  // At the end of the run the last rows are worth the wait.
  sendBatch();
  // The writer goes first, while the members its jobs and reports reach through `this` still
  // stand.
  writer_.reset();
}

std::shared_ptr<VisitLog> VisitLog::fromEnv() {
  const QString path = Env::instance().get(QStringLiteral("VISIT_LOG"));
  // No path means no log, so callers must expect a null pointer.
  return path.isEmpty() ? nullptr : std::make_shared<VisitLog>(path);
}

void VisitLog::record(VisitRow row) {
  // One reading of the clock serves both fields, so they cannot fall on different sides of a
  // second.
  const QDateTime now = QDateTime::currentDateTime();
  row.atMs = now.toMSecsSinceEpoch();
  row.localTime = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // The key repeats the row's time and flat, which is how its row is found later; it must be taken
  // before the row is moved away.
  if (row.kind == VisitKind::cardOpened) lastCard_ = CardRowKey{row.atMs, row.localTime, row.flatId};
  pending_.rows.push_back(std::move(row));
  batchSoon();
}

void VisitLog::batchSoon() {
  // Rows and code marks count together towards a full batch. A running timer is not restarted, so
  // a steady stream of touches cannot put off the first row beyond kBatchInterval.
  if (pending_.rows.size() + pending_.codesShown.size() >= kBatchRows)
    sendBatch();
  else if (!batchTimer_.isActive())
    batchTimer_.start();
}

void VisitLog::sendBatch() {
  // Stopped even when the batch was sent because it was full, so the next batch gets its whole
  // interval.
  batchTimer_.stop();
  if (pending_.empty()) return;
  writer_->write(std::exchange(pending_, {}));
}

void VisitLog::sectionChosen(Sections section) {
  VisitRow chosen = row(VisitKind::sectionChosen);
  chosen.section = sectionNumber(section);
  record(std::move(chosen));
}

void VisitLog::floorTileTouched(Sections section, std::int64_t floor, const QString& floorId) {
  record(onFloor(VisitKind::floorTileTouched, section, floor, floorId));
}

void VisitLog::floorPlanOpened(Sections section, std::int64_t floor, const QString& floorId) {
  record(onFloor(VisitKind::floorPlanOpened, section, floor, floorId));
}

void VisitLog::cardOpened(const QString& flatId, std::optional<std::int64_t> number, CardOrigin openedFrom) {
  VisitRow opened = row(VisitKind::cardOpened);
  opened.flatId = flatId;
  opened.flatNumber = number;
  opened.openedFrom = openedFrom;
  record(std::move(opened));
}

void VisitLog::listOpened() { record(row(VisitKind::listOpened)); }

void VisitLog::filterApplied(const FilterModel& filter) {
  VisitRow applied = row(VisitKind::filterApplied);
  applied.detail = choicesJson(filter);
  record(std::move(applied));
}

void VisitLog::aboutPageOpened() { record(row(VisitKind::aboutPageOpened)); }

void VisitLog::videoPageTouched(const QString& control) {
  VisitRow touched = row(VisitKind::videoPageTouched);
  touched.detail = control;
  record(std::move(touched));
}

void VisitLog::galleryPageShown(const QString& series, int number) {
  VisitRow shown = row(VisitKind::galleryPage);
  // Series "yard" with number 3 is recorded as "yard/3"; without a series the row carries no
  // detail, and the number is left out too.
  if (!series.isEmpty()) shown.detail = QStringLiteral("%1/%2").arg(series).arg(number);
  record(std::move(shown));
}

void VisitLog::attractLoopStarted() { record(row(VisitKind::attractLoopStarted)); }

void VisitLog::upkeep() {
  // The flag travels in the same batch as the rows waiting now, and is sent at once instead of by
  // the timer.
  pending_.upkeep = true;
  sendBatch();
}

void VisitLog::codeShown(const QString& flatId) {
  // Another card opened since (or none recorded): no row of this card to mark.
  if (lastCard_.flatId.isEmpty() || lastCard_.flatId != flatId) return;
  // Taking the key clears lastCard_, so a second code shown on the same open card adds no second
  // mark.
  pending_.codesShown.push_back(std::exchange(lastCard_, {}));
  batchSoon();
}

}  // namespace tovak
