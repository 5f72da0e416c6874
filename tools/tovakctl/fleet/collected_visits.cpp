/*
 * Keeps visit rows from many kiosks in one SQLite table and gives them back grouped by kiosk.
 * store() checks each JSON row of a message and inserts it inside one write transaction, and
 * read() turns the stored columns back into visit rows. The two share the table that create()
 * makes, whose unique row_id lets the same message be stored again without doubling anything.
 */
#include "fleet/collected_visits.h"

#include "services/fleet/fleet_config.h"
#include "sqlite/sqlite_database.h"

#include <QDateTime>

#include <optional>

namespace tovakctl::collected {
namespace {

using tovak::SqliteStatement;
using Json = nlohmann::json;

// A missing key and a null both mean "no value". A value of another type, such as 3.5 or "3",
// throws invalid_argument, which store() counts as one refused row. The contains() test has to
// come first, because operator[] on a const object must not be asked for an absent key.
std::optional<std::int64_t> integerField(const Json& row, const char* key) {
  if (!row.contains(key) || row[key].is_null()) return std::nullopt;
  if (!row[key].is_number_integer()) throw std::invalid_argument(key);
  return row[key].get<std::int64_t>();
}

QString textField(const Json& row, const char* key) {
  if (!row.contains(key) || row[key].is_null()) return {};
  if (!row[key].is_string()) throw std::invalid_argument(key);
  return QString::fromStdString(row[key].get<std::string>());
}

}  // namespace

void create(tovak::SqliteDatabase& db) {
  db.execute(
      "CREATE TABLE IF NOT EXISTS collected_visits ("
      " id INTEGER PRIMARY KEY,"
      " row_id TEXT NOT NULL UNIQUE,"
      " kiosk TEXT NOT NULL,"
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
      " stored_at_ms INTEGER NOT NULL);"
      "CREATE INDEX IF NOT EXISTS collected_visits_by_kiosk ON collected_visits (kiosk, at_ms, id);");
}

// Asks the schema and not the rows, so a collection that is still empty is recognised too.
bool isCollection(tovak::SqliteDatabase& db) {
  return db.single("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'collected_visits'") ==
         QLatin1String("1");
}

Stored store(tovak::SqliteDatabase& db, const QString& kiosk, const Json& rows) {
  Stored stored;
  // A message that is no array counts as one refusal; an array under a bad kiosk name counts every
  // row in it.
  if (!rows.is_array() || !tovak::isFleetId(kiosk)) {
    stored.refused = rows.is_array() ? static_cast<int>(rows.size()) : 1;
    return stored;
  }
  db.inWriteTransaction([&] {
    SqliteStatement insert = db.prepare(
        "INSERT OR IGNORE INTO collected_visits (row_id, kiosk, at_ms, local_time, kind, section, floor, floor_id,"
        " flat_id, flat_number, opened_from, detail, stored_at_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    for (const Json& row : rows) {
      try {
        const QString id = textField(row, "id");
        const QDateTime at = QDateTime::fromString(textField(row, "at"), Qt::ISODateWithMs);
        const QString kind = textField(row, "kind");
        // The colon is part of the test: for kiosk "a1" the id "a1:7:3" passes, while "a12:7:3"
        // does not.
        if (!id.startsWith(kiosk + QLatin1Char(':')) || !at.isValid() || !tovak::visitKindFromName(kind))
          throw std::invalid_argument("id, at or kind");
        QString localTime = textField(row, "local_time");
        // Written in the offset that `at` itself carries: 10:00:00+03:00 gives 10:00:00, whatever
        // zone this machine is in.
        if (localTime.isEmpty()) localTime = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        insert.bind(1, id);
        insert.bind(2, kiosk);
        insert.bind(3, at.toMSecsSinceEpoch());
        insert.bind(4, localTime);
        insert.bind(5, kind);
        insert.bind(6, integerField(row, "section"));
        insert.bind(7, integerField(row, "floor"));
        insert.bind(8, textField(row, "floor_id"));
        insert.bind(9, textField(row, "flat_id"));
        insert.bind(10, integerField(row, "flat_number"));
        insert.bind(11, textField(row, "opened_from"));
        insert.bind(12, textField(row, "detail"));
        insert.bind(13, now);
        insert.step();
        insert.reset();
        // changes() is 1 for a new row and 0 for one ignored because its row_id is already held,
        // so repeats are neither added nor refused.
        stored.added += db.single("SELECT changes()").toInt();
      } catch (const std::invalid_argument&) {
        // Leaves the statement ready for the next row. That row binds all 13 parameters again, so
        // no value of the refused one stays behind.
        insert.reset();
        ++stored.refused;
      }
    }
  });
  return stored;
}

std::map<QString, std::vector<tovak::VisitRow>> read(tovak::SqliteDatabase& db, const QString& since,
                                                     const QString& until) {
  // '~' sorts after the space and the digits, so an `until` of 2024-05-01 still takes in
  // "2024-05-01 23:59:59" but not "2024-05-02 00:00:00".
  SqliteStatement select = db.prepare(
      "SELECT kiosk, at_ms, local_time, kind, section, floor, floor_id, flat_id, flat_number, opened_from, detail"
      " FROM collected_visits WHERE (?1 IS NULL OR local_time >= ?1) AND (?2 IS NULL OR local_time < ?2 || '~')"
      " ORDER BY kiosk, at_ms, id");
  select.bind(1, since);
  select.bind(2, until);
  std::map<QString, std::vector<tovak::VisitRow>> byKiosk;
  while (select.step()) {
    const std::optional<tovak::VisitKind> kind = tovak::visitKindFromName(select.text(3));
    // store() lets in just the kinds this same function knows, so an unknown one stops the whole
    // read instead of being skipped.
    if (!kind) throw std::runtime_error("a row of an unknown kind: " + select.text(3).toStdString());
    const QString originName = select.text(9);
    byKiosk[select.text(0)].push_back(tovak::VisitRow{select.integer(1), select.text(2), *kind,
                                                      select.optionalInteger(4), select.optionalInteger(5),
                                                      select.text(6), select.text(7), select.optionalInteger(8),
                                                      tovak::cardOriginFromName(originName), select.text(10)});
  }
  return byKiosk;
}

}  // namespace tovakctl::collected
