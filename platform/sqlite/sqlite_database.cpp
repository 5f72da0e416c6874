/*
 * Wraps SQLite's C calls so that failing result codes become exceptions and handles are released
 * by destructors. A statement is prepared by its constructor, bound, stepped until step() returns
 * false, and reset before it runs again with other values. It borrows the connection's pointer
 * without owning it, so statements must be destroyed before their database.
 */
#include "sqlite/sqlite_database.h"

#include <sqlite3.h>

#include <utility>

namespace tovak {
namespace {

// The low byte is the primary code: 266 & 0xff gives 10, for example. Without a connection the
// text comes from the code alone.
[[noreturn]] void raise(sqlite3* db, int code) {
  throw SqliteError(code & 0xff, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
}

void check(sqlite3* db, int code) {
  if (code != SQLITE_OK) raise(db, code);
}

}  // namespace

SqliteError::SqliteError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), code_(code) {}

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : db_(db) {
  check(db_, sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr));
}

// The source is left with a null statement, which sqlite3_finalize accepts, so the handle is
// finalized once.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)) {}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::bind(int index, std::int64_t value) {
  check(db_, sqlite3_bind_int64(statement_, index, value));
}

void SqliteStatement::bind(int index, const std::optional<std::int64_t>& value) {
  if (value)
    bind(index, *value);
  else
    check(db_, sqlite3_bind_null(statement_, index));
}

void SqliteStatement::bind(int index, const QString& value) {
  if (value.isEmpty()) {
    check(db_, sqlite3_bind_null(statement_, index));
    return;
  }
  const QByteArray utf8 = value.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed on return.
  check(db_, sqlite3_bind_text(statement_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
}

bool SqliteStatement::step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  raise(db_, code);
}

void SqliteStatement::reset() {
  // The result is ignored because it repeats the error of the last step, which step() has already
  // raised.
  sqlite3_reset(statement_);
  // A reset alone keeps the old values; after this, a parameter that is not bound again is NULL.
  sqlite3_clear_bindings(statement_);
}

std::int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::optional<std::int64_t> SqliteStatement::optionalInteger(int column) const {
  if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
  return integer(column);
}

QString SqliteStatement::text(int column) const {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  // The length is asked for after the text, so it counts the bytes of the UTF-8 form.
  return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(statement_, column)) : QString();
}

SqliteDatabase::SqliteDatabase(const QString& path, Mode mode) {
  const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const int code = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (code != SQLITE_OK) {
    // SQLite hands a connection back even when opening failed; its message says why.
    const SqliteError error(code & 0xff, QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code)));
    // The message is copied before this because it belongs to the connection. The close happens
    // here since a constructor that throws gets no destructor call.
    sqlite3_close(db_);
    throw error;
  }
  sqlite3_extended_result_codes(db_, 0);
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(db_); }

void SqliteDatabase::execute(const char* sql) {
  char* message = nullptr;
  const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (code == SQLITE_OK) return;
  const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(code));
  sqlite3_free(message);
  throw SqliteError(code & 0xff, text);
}

QString SqliteDatabase::single(const char* sql) {
  SqliteStatement statement = prepare(sql);
  return statement.step() ? statement.text(0) : QString();
}

void SqliteDatabase::setBusyTimeout(int milliseconds) { check(db_, sqlite3_busy_timeout(db_, milliseconds)); }

}  // namespace tovak
