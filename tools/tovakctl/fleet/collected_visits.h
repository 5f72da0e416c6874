#pragma once

// The head office's collection of every kiosk's visits (`tovakctl fleet
// collect`): the visit log's own columns, with the kiosk each row came from,
// when it was stored, and the row's fleet-wide id, "<kiosk>:<log id>:<row>", under which a row is
// stored once however often it arrives. `tovakctl stats --db` reads it.

#include "services/visit_log/visit_row.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <vector>

namespace tovak {
class SqliteDatabase;
}

namespace tovakctl::collected {

// Creates the table and its indexes where they are missing.
void create(tovak::SqliteDatabase& db);
// Whether `db` is a collection (rather than one kiosk's visit log).
bool isCollection(tovak::SqliteDatabase& db);

// The rows of one message of `kiosk` in one transaction: each stored unless
// held already; a row that is not whole, or whose id names another kiosk,
// is not. How many were new, and how many were refused.
struct Stored {
  int added = 0;
  int refused = 0;
};
Stored store(tovak::SqliteDatabase& db, const QString& kiosk, const nlohmann::json& rows);

// Every row, by kiosk, each kiosk's in the order it recorded them; days as
// visit_table::read takes them.
std::map<QString, std::vector<tovak::VisitRow>> read(tovak::SqliteDatabase& db, const QString& since = {},
                                                     const QString& until = {});

}  // namespace tovakctl::collected
