/*
 * Stores visit rows in SQLite, hands them to the fleet's outbox, trims them and reads them back.
 * The functions keep no state of their own, so create has to have run on the database before the
 * others. A row starts with `sent` at 0 in append, is offered by unsent until markSent sets it to
 * 1, and may be trimmed in either state. The row id stands for the order of writing throughout.
 */
#include "services/visit_log/visit_table.h"

#include "sqlite/sqlite_database.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

#include <stdexcept>

namespace tovak::visit_table {

// Runs at each opening for writing: every step first checks for what it would add, so a database
// already complete is left as it is.
void create(SqliteDatabase& db) {
  db.execute(
      "CREATE TABLE IF NOT EXISTS visit_events ("
      " id INTEGER PRIMARY KEY,"
      " at_ms INTEGER NOT NULL,"
      " local_time TEXT NOT NULL,"
      " kind TEXT NOT NULL,"
      " section INTEGER,"
      " floor INTEGER,"
      " floor_id TEXT,"
      " flat_id TEXT,"
      " flat_number INTEGER,"
      " opened_from TEXT,"
      " detail TEXT,"
      " sent INTEGER NOT NULL DEFAULT 0);"
      "CREATE INDEX IF NOT EXISTS visit_events_by_local_time ON visit_events (local_time);"
      "CREATE TABLE IF NOT EXISTS visit_log (key TEXT PRIMARY KEY, value TEXT NOT NULL);");
  // A log written before the outbox: every row is still to send.
  if (db.single("SELECT count(*) FROM pragma_table_info('visit_events') WHERE name = 'sent'") == QLatin1String("0"))
    db.execute("ALTER TABLE visit_events ADD COLUMN sent INTEGER NOT NULL DEFAULT 0");
  // Has to follow the ALTER above, since a table from before the outbox had no `sent` column to
  // index. Only unsent rows are in this index, so marking a row sent takes it out.
  db.execute("CREATE INDEX IF NOT EXISTS visit_events_unsent ON visit_events (id) WHERE sent = 0");
  if (db.single("SELECT count(*) FROM visit_log WHERE key = 'log_id'") == QLatin1String("0")) {
    SqliteStatement insert = db.prepare("INSERT INTO visit_log (key, value) VALUES ('log_id', ?)");
    const quint64 random = QRandomGenerator::system()->generate64();
    // Padded with zeros to a fixed width: 255 becomes 00000000000000ff.
    insert.bind(1, QStringLiteral("%1").arg(random, 16, 16, QLatin1Char('0')));
    insert.step();
  }
}

QString logId(SqliteDatabase& db) { return db.single("SELECT value FROM visit_log WHERE key = 'log_id'"); }

Outgoing unsent(SqliteDatabase& db, const QString& idPrefix, const CardRowKey& held, int maxRows, int maxBytes) {
  const QString prefix = idPrefix + QLatin1Char(':') + logId(db) + QLatin1Char(':');
  // Only the held row is passed over, not those after it, so a card left open does not stop the
  // outbox. IS yields true or false even for a NULL flat_id, where = would yield NULL and drop the
  // row from the result.
  SqliteStatement select = db.prepare(
      "SELECT id, at_ms, local_time, kind, section, floor, floor_id, flat_id, flat_number, opened_from, detail"
      " FROM visit_events WHERE sent = 0"
      " AND NOT (kind = 'card_opened' AND at_ms = ?1 AND local_time = ?2 AND flat_id IS ?3)"
      " ORDER BY id LIMIT ?4");
  select.bind(1, held.atMs);
  select.bind(2, held.localTime);
  select.bind(3, held.flatId);
  select.bind(4, std::int64_t{maxRows});
  Outgoing outgoing;
  QByteArray rows;
  while (select.step()) {
    nlohmann::ordered_json row;
    const std::int64_t id = select.integer(0);
    row["id"] = (prefix + QString::number(id)).toStdString();
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(select.integer(1));
    // A local QDateTime prints without its offset; converted to a fixed offset, the same instant
    // ends in one, such as +03:00.
    row["at"] = at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODateWithMs).toStdString();
    row["local_time"] = select.text(2).toStdString();
    row["kind"] = select.text(3).toStdString();
    // Fields without a value are left out of the object instead of being written as null; an empty
    // text counts as no value.
    const auto integer = [&](int column, const char* key) {
      if (const std::optional<std::int64_t> value = select.optionalInteger(column)) row[key] = *value;
    };
    const auto text = [&](int column, const char* key) {
      if (const QString value = select.text(column); !value.isEmpty()) row[key] = value.toStdString();
    };
    integer(4, "section");
    integer(5, "floor");
    text(6, "floor_id");
    text(7, "flat_id");
    integer(8, "flat_number");
    text(9, "opened_from");
    text(10, "detail");
    const QByteArray encoded = QByteArray::fromStdString(row.dump());
    // The first row goes whatever its size: a row is far below the bound.
    if (!outgoing.rowIds.empty() && rows.size() + encoded.size() + 2 > maxBytes) break;
    if (!rows.isEmpty()) rows += ',';
    rows += encoded;
    outgoing.rowIds.push_back(id);
  }
  // With nothing to send the payload stays empty rather than becoming "[]".
  if (!outgoing.rowIds.empty()) outgoing.payload = '[' + rows + ']';
  return outgoing;
}

// One transaction, so a failure part way leaves none of these rows marked and they are offered
// again.
void markSent(SqliteDatabase& db, const std::vector<std::int64_t>& rowIds) {
  db.inWriteTransaction([&] {
    SqliteStatement mark = db.prepare("UPDATE visit_events SET sent = 1 WHERE id = ?");
    for (const std::int64_t id : rowIds) {
      mark.bind(1, id);
      mark.step();
      mark.reset();
    }
  });
}

// Without `rows` the total stays 0, meaning not counted rather than an empty table;
// VisitLogWriter::recount then keeps its former total.
Counts counts(SqliteDatabase& db, bool rows) {
  Counts counts;
  counts.unsent = db.single("SELECT count(*) FROM visit_events WHERE sent = 0").toLongLong();
  if (rows) counts.rows = db.single("SELECT count(*) FROM visit_events").toLongLong();
  return counts;
}

Trimmed trim(SqliteDatabase& db, const QString& before, std::int64_t maxRows) {
  // Rows go in the order they were written: from the oldest up to the first
  // one kept, by day or by count, whichever keeps fewer.
  SqliteStatement firstOfDay = db.prepare("SELECT min(id) FROM visit_events WHERE local_time >= ?1");
  firstOfDay.bind(1, before);
  firstOfDay.step();
  // min() over no rows gives NULL; the largest integer then stands for "no row of the days kept".
  std::int64_t firstKept = firstOfDay.optionalInteger(0).value_or(std::numeric_limits<std::int64_t>::max());
  SqliteStatement byCount = db.prepare("SELECT id FROM visit_events ORDER BY id DESC LIMIT 1 OFFSET ?1");
  // The maxRows-th newest row is the oldest the count allows. With ids 1 to 10, maxRows 5 skips
  // four and finds 6; if the day's first row is 4, the larger id wins and rows 1 to 5 go. With
  // fewer rows than maxRows nothing is found and the day alone decides.
  byCount.bind(1, maxRows - 1);
  if (byCount.step()) firstKept = std::max(firstKept, byCount.integer(0));
  if (firstKept == std::numeric_limits<std::int64_t>::max()) {
    // No row of the days kept: every row is past the bound.
    SqliteStatement last = db.prepare("SELECT coalesce(max(id), 0) + 1 FROM visit_events");
    last.step();
    firstKept = last.integer(0);
  }
  // Counted before the delete, while the rows can still be told apart. The comparison sent = 0 is
  // 1 or 0, so its sum is the number unsent; over no rows the sum is NULL, hence the coalesce.
  SqliteStatement gone = db.prepare("SELECT count(*), coalesce(sum(sent = 0), 0) FROM visit_events WHERE id < ?1");
  gone.bind(1, firstKept);
  gone.step();
  const Trimmed trimmed{gone.integer(0), gone.integer(1)};
  if (trimmed.rows > 0) {
    SqliteStatement remove = db.prepare("DELETE FROM visit_events WHERE id < ?1");
    remove.bind(1, firstKept);
    remove.step();
  }
  return trimmed;
}

void append(SqliteDatabase& db, const VisitBatch& batch) {
  db.inWriteTransaction([&] {
    const std::vector<VisitRow>& rows = batch.rows;
    // `sent` is not listed, so its default of 0 puts each new row in the outbox.
    SqliteStatement insert = db.prepare(
        "INSERT INTO visit_events (at_ms, local_time, kind, section, floor, floor_id, flat_id, flat_number,"
        " opened_from, detail) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const VisitRow& row : rows) {
      insert.bind(1, row.atMs);
      insert.bind(2, row.localTime);
      insert.bind(3, visitKindName(row.kind));
      insert.bind(4, row.section);
      insert.bind(5, row.floor);
      insert.bind(6, row.floorId);
      insert.bind(7, row.flatId);
      insert.bind(8, row.flatNumber);
      insert.bind(9, row.openedFrom ? cardOriginName(*row.openedFrom) : QString());
      insert.bind(10, row.detail);
      insert.step();
      insert.reset();
    }
    // Found through the index on local time; a row dropped while the disk
    // failed is not there to mark.
    SqliteStatement mark = db.prepare(
        "UPDATE visit_events SET detail = ? WHERE local_time = ? AND at_ms = ? AND kind = ? AND flat_id = ?");
    // Comes after the inserts because a card's row and its code may be in the same batch. `sent`
    // is untouched: a row marked after it was acknowledged would not go out again, which is why
    // unsent holds back the open card's row.
    for (const CardRowKey& card : batch.codesShown) {
      mark.bind(1, kCodeShown);
      mark.bind(2, card.localTime);
      mark.bind(3, card.atMs);
      mark.bind(4, visitKindName(VisitKind::cardOpened));
      mark.bind(5, card.flatId);
      mark.step();
      mark.reset();
    }
  });
}

void upkeep(SqliteDatabase& db) {
  // Statistics first: what optimize writes (when it analyses) goes to the
  // write-ahead log, which the checkpoint then empties.
  db.execute("PRAGMA optimize");
  // Cannot run inside a transaction, so this is called after append has ended its own. The result
  // is not looked at: a checkpoint held up by a reader leaves the log for a later one.
  db.single("PRAGMA wal_checkpoint(TRUNCATE)");
}

std::vector<VisitRow> read(SqliteDatabase& db, const QString& since, const QString& until) {
  // Local times are "yyyy-MM-dd HH:mm:ss", so text order is time order and a
  // day's rows lie from "day" to "day" + "~" (after every digit and space).
  SqliteStatement select = db.prepare(
      "SELECT at_ms, local_time, kind, section, floor, floor_id, flat_id, flat_number, opened_from, detail"
      " FROM visit_events WHERE (?1 IS NULL OR local_time >= ?1) AND (?2 IS NULL OR local_time < ?2 || '~')"
      " ORDER BY id");
  // A NULL bound switches off its half of the condition. The || binds tighter than <, so the "~"
  // is joined to the day before comparing.
  select.bind(1, since);
  select.bind(2, until);
  std::vector<VisitRow> rows;
  while (select.step()) {
    const QString kindName = select.text(2);
    const std::optional<VisitKind> kind = visitKindFromName(kindName);
    // Raised rather than skipped, so a reader never gets a list with rows silently missing.
    if (!kind) throw std::runtime_error("a row of an unknown kind: " + kindName.toStdString());
    const QString originName = select.text(8);
    const std::optional<CardOrigin> origin = cardOriginFromName(originName);
    if (!originName.isEmpty() && !origin)
      throw std::runtime_error("a card opened from an unknown place: " + originName.toStdString());
    // Filled by position: the order here must follow VisitRow's fields, and the column numbers the
    // SELECT. Two texts swapped would still compile.
    rows.push_back(VisitRow{select.integer(0), select.text(1), *kind, select.optionalInteger(3),
                            select.optionalInteger(4), select.text(5), select.text(6), select.optionalInteger(7),
                            origin, select.text(9)});
  }
  return rows;
}

}  // namespace tovak::visit_table
