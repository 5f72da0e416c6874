#pragma once

// The visit log's one table, as the kiosk writes it and tovakctl reads it:
// its columns live here only.

#include "services/visit_log/visit_row.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace tovak {

class SqliteDatabase;
class SqliteStatement;

namespace visit_table {

// Creates the table and its index where they are missing, with what the
// fleet's outbox needs: a `sent` mark on each row, and the log's random id,
// made with the file, so that a file made again never repeats a row's id.
void create(SqliteDatabase& db);
// The log's id: 16 hex digits.
QString logId(SqliteDatabase& db);

// Rows the outbox has not had acknowledged, oldest first, each as the fleet
// publishes it: {"id": "<idPrefix>:<log id>:<row id>", "at": ISO 8601 with
// the offset, "kind", and the row's own fields}, at most `maxRows` and
// `maxBytes` of JSON array; the row `held` (a card still open, whose row may
// change) is left for later.
struct Outgoing {
  std::vector<std::int64_t> rowIds;
  QByteArray payload;  // a JSON array
};
Outgoing unsent(SqliteDatabase& db, const QString& idPrefix, const CardRowKey& held, int maxRows, int maxBytes);
void markSent(SqliteDatabase& db, const std::vector<std::int64_t>& rowIds);

struct Counts {
  std::int64_t rows = 0;
  std::int64_t unsent = 0;
};
// The unsent rows through their index; all rows (a whole scan) only when asked.
Counts counts(SqliteDatabase& db, bool rows = true);

// The bound: rows recorded before the local day `before` ("yyyy-MM-dd"),
// and the oldest beyond `maxRows`, go; what went, and how many of them the
// fleet never had.
struct Trimmed {
  std::int64_t rows = 0;
  std::int64_t unsent = 0;
};
Trimmed trim(SqliteDatabase& db, const QString& before, std::int64_t maxRows);
// The batch in one transaction: all of it or none.
void append(SqliteDatabase& db, const VisitBatch& batch);
// The write-ahead log folded into the database and emptied, and SQLite's
// own optimisation: a quiet hour's work.
void upkeep(SqliteDatabase& db);
// Every row whose local day lies from `since` to `until` (both "yyyy-MM-dd",
// both included; empty: no bound), in the order they were written. Raises
// SqliteError, or std::runtime_error for a row of an unknown kind.
std::vector<VisitRow> read(SqliteDatabase& db, const QString& since = {}, const QString& until = {});

}  // namespace visit_table
}  // namespace tovak
