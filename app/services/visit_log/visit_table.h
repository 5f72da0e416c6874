#pragma once

// The visit log's one table, as the kiosk writes it and tovakctl reads it:
// its columns live here only.

#include "services/visit_log/visit_row.h"

#include <QString>

#include <vector>

namespace tovak {

class SqliteDatabase;
class SqliteStatement;

namespace visit_table {

// Creates the table and its index where they are missing.
void create(SqliteDatabase& db);
// The batch in one transaction: all of it or none.
void append(SqliteDatabase& db, const VisitBatch& batch);
// Every row whose local day lies from `since` to `until` (both "yyyy-MM-dd",
// both included; empty: no bound), in the order they were written. Raises
// SqliteError, or std::runtime_error for a row of an unknown kind.
std::vector<VisitRow> read(SqliteDatabase& db, const QString& since = {}, const QString& until = {});

}  // namespace visit_table
}  // namespace tovak
