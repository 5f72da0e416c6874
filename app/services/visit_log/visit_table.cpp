#include "services/visit_log/visit_table.h"

#include "sqlite/sqlite_database.h"

#include <stdexcept>

namespace tovak::visit_table {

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
      " detail TEXT);"
      "CREATE INDEX IF NOT EXISTS visit_events_by_local_time ON visit_events (local_time);");
}

void append(SqliteDatabase& db, const VisitBatch& batch) {
  db.execute("BEGIN IMMEDIATE");
  try {
    const std::vector<VisitRow>& rows = batch.rows;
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
    for (const CardRowKey& card : batch.codesShown) {
      mark.bind(1, kCodeShown);
      mark.bind(2, card.localTime);
      mark.bind(3, card.atMs);
      mark.bind(4, visitKindName(VisitKind::cardOpened));
      mark.bind(5, card.flatId);
      mark.step();
      mark.reset();
    }
    db.execute("COMMIT");
  } catch (...) {
    try {
      db.execute("ROLLBACK");
    } catch (const SqliteError&) {
      // SQLite may have rolled back on its own already (a full disk does).
    }
    throw;
  }
}

std::vector<VisitRow> read(SqliteDatabase& db, const QString& since, const QString& until) {
  // Local times are "yyyy-MM-dd HH:mm:ss", so text order is time order and a
  // day's rows lie from "day" to "day" + "~" (after every digit and space).
  SqliteStatement select = db.prepare(
      "SELECT at_ms, local_time, kind, section, floor, floor_id, flat_id, flat_number, opened_from, detail"
      " FROM visit_events WHERE (?1 IS NULL OR local_time >= ?1) AND (?2 IS NULL OR local_time < ?2 || '~')"
      " ORDER BY id");
  select.bind(1, since);
  select.bind(2, until);
  std::vector<VisitRow> rows;
  while (select.step()) {
    const QString kindName = select.text(2);
    const std::optional<VisitKind> kind = visitKindFromName(kindName);
    if (!kind) throw std::runtime_error("a row of an unknown kind: " + kindName.toStdString());
    const QString originName = select.text(8);
    const std::optional<CardOrigin> origin = cardOriginFromName(originName);
    if (!originName.isEmpty() && !origin)
      throw std::runtime_error("a card opened from an unknown place: " + originName.toStdString());
    rows.push_back(VisitRow{select.integer(0), select.text(1), *kind, select.optionalInteger(3),
                            select.optionalInteger(4), select.text(5), select.text(6), select.optionalInteger(7),
                            origin, select.text(9)});
  }
  return rows;
}

}  // namespace tovak::visit_table
