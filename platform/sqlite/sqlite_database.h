#pragma once

// One SQLite connection and its prepared statements, owned. Every failure
// raises SqliteError with SQLite's own message. A connection is used from
// one thread at a time.

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace tovak {

class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const QString& message);
  // SQLite's primary result code (SQLITE_FULL, SQLITE_NOTADB, …).
  int code() const { return code_; }

 private:
  int code_;
};

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql);
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  // Parameters count from 1; an absent value binds NULL.
  void bind(int index, std::int64_t value);
  void bind(int index, const std::optional<std::int64_t>& value);
  // Empty text binds NULL.
  void bind(int index, const QString& value);

  // The next row: true while there is one.
  bool step();
  // Ready to run again with new parameters.
  void reset();

  std::int64_t integer(int column) const;
  std::optional<std::int64_t> optionalInteger(int column) const;
  // NULL reads as empty text.
  QString text(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteDatabase {
 public:
  enum class Mode { ReadOnly, ReadWriteCreate };

  SqliteDatabase(const QString& path, Mode mode);
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;
  ~SqliteDatabase();

  // Statements without results, separated by semicolons.
  void execute(const char* sql);
  SqliteStatement prepare(const char* sql) { return SqliteStatement(db_, sql); }
  // The first column of the first row of a query, as text.
  QString single(const char* sql);
  // How long a write waits for another connection's lock before failing.
  void setBusyTimeout(int milliseconds);
  // `work` in one write transaction: committed when it returns, rolled back
  // when it throws (the exception goes on).
  template <typename Work>
  void inWriteTransaction(Work&& work) {
    execute("BEGIN IMMEDIATE");
    try {
      work();
      execute("COMMIT");
    } catch (...) {
      try {
        execute("ROLLBACK");
      } catch (const SqliteError&) {
        // SQLite may have rolled back on its own already (a full disk does).
      }
      throw;
    }
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace tovak
