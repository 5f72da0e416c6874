// Reads the visit log the kiosk writes (VISIT_LOG of its .env, or --db) and
// prints the summary; --csv and --html write the same tables for a
// spreadsheet or a browser. Days are the kiosk's local days, both bounds
// included.

#include "stats_command.h"

#include "fleet/collected_visits.h"

#include "env/env.h"
#include "services/visit_log/visit_table.h"
#include "sqlite/sqlite_database.h"
#include "stats/reports.h"
#include "stats/visits.h"

#include <QDate>
#include <QFile>

#include <chrono>
#include <map>
#include <cstdio>
#include <optional>

namespace tovakctl {
namespace {

// Shown both by the command's registration and after a usage error.
constexpr const char* kUsage =
    "stats [--db PATH] [--kiosk ID] [--since DATE] [--until DATE] [--csv DIR] [--html FILE]";

struct StatsOptions {
  QString db, kiosk, since, until, csv, html;
};

// Takes `--name VALUE` out of `arguments`; false when the value is missing.
bool takeOption(QStringList& arguments, const QString& name, QString& value) {
  // Only the first occurrence is taken. A repeated option stays in `arguments`, where run finds it
  // and answers with the usage.
  const qsizetype at = arguments.indexOf(name);
  if (at < 0) return true;
  if (at + 1 >= arguments.size()) return false;
  value = arguments.at(at + 1);
  arguments.remove(at, 2);
  return true;
}

// An empty text passes, because it means the bound was not given.
bool isDate(const QString& text) { return text.isEmpty() || QDate::fromString(text, Qt::ISODate).isValid(); }

// Removes what it recognises from the caller's list, so whatever remains afterwards is an argument
// the command does not know. Nothing is returned when an option lacks its value or a date is not
// valid.
std::optional<StatsOptions> parse(QStringList& arguments) {
  StatsOptions options;
  // Each name is paired with a pointer to its field, so takeOption writes straight into `options`;
  // an option not given leaves its field empty.
  for (const auto& [name, value] : {std::pair{"--db", &options.db}, std::pair{"--kiosk", &options.kiosk},
                                    std::pair{"--since", &options.since},
                                    std::pair{"--until", &options.until}, std::pair{"--csv", &options.csv},
                                    std::pair{"--html", &options.html}})
    if (!takeOption(arguments, QString::fromLatin1(name), *value)) return std::nullopt;
  if (!isDate(options.since) || !isDate(options.until)) return std::nullopt;
  return options;
}

// What the report covers, in the office's language as the report itself.
QString heading(const StatsOptions& options) {
  // A missing bound is put into words: only --since 2024-05-01 gives "дни с 2024-05-01 по
  // последний".
  QString days = QStringLiteral("все записанные дни");
  if (!options.since.isEmpty() || !options.until.isEmpty())
    days = QStringLiteral("дни с %1 по %2").arg(options.since.isEmpty() ? QStringLiteral("первого") : options.since,
                                               options.until.isEmpty() ? QStringLiteral("последний") : options.until);
  const QString source = options.kiosk.isEmpty() ? options.db : QStringLiteral("%1, киоск %2").arg(options.db, options.kiosk);
  // The gap is taken from kVisitGap, so the text follows the rule that splitVisits applies: 60000
  // ms prints as 60.
  return QStringLiteral("Журнал посещений %1, %2 (посещение: касания не более чем через %3 с)")
      .arg(source, days)
      .arg(std::chrono::duration_cast<std::chrono::seconds>(tovak::stats::kVisitGap).count());
}

// A write that takes fewer bytes than given counts as a failure too. The exception carries the
// path and ends in run's catch.
void writeFile(const QString& path, const QString& text) {
  QFile file(path);
  const QByteArray bytes = text.toUtf8();
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    throw std::runtime_error(path.toStdString() + ": " + file.errorString().toStdString());
}

// Returns 0 on success, 1 when the database or an output file fails or no database is configured,
// and 2 on wrong usage. The list is taken by value, so the coroutine owns the copy that parse
// shortens.
QCoro::Task<int> run(QStringList arguments) {
  std::optional<StatsOptions> options = parse(arguments);
  // Without --db, the database the kiosk writes to.
  if (options && options->db.isEmpty()) {
    if (!loadKioskEnv()) co_return 1;
    options->db = tovak::Env::instance().get(QStringLiteral("VISIT_LOG"));
    if (options->db.isEmpty()) {
      std::fprintf(stderr, "tovakctl stats: the kiosk's .env sets no VISIT_LOG; name the database with --db PATH\n");
      co_return 1;
    }
  }
  if (!options || !arguments.isEmpty()) {
    std::fprintf(stderr, "usage: tovakctl %s\n", kUsage);
    co_return 2;
  }
  // Declared outside the try block because the text report is printed after it.
  std::vector<tovak::stats::StatsTable> tables;
  std::vector<tovak::stats::KeyFigure> figures;
  try {
    // Opened for reading only, as a report has no need to change the log.
    tovak::SqliteDatabase db(options->db, tovak::SqliteDatabase::Mode::ReadOnly);
    std::vector<tovak::VisitRow> rows;
    // A collection of the fleet's kiosks: every figure for them all (a visit
    // never spans two kiosks) and a table per kiosk, or one kiosk's alone.
    std::vector<std::size_t> kioskStarts;
    std::optional<tovak::stats::StatsTable> perKiosk;
    if (collected::isCollection(db)) {
      std::map<QString, std::vector<tovak::VisitRow>> byKiosk = collected::read(db, options->since, options->until);
      // Narrowed to one kiosk before the rows are joined, so that the totals and the table of
      // kiosks both cover that kiosk alone.
      if (!options->kiosk.isEmpty()) byKiosk = {{options->kiosk, std::move(byKiosk[options->kiosk])}};
      for (auto& [kiosk, kioskRows] : byKiosk) {
        // Noted before the rows are added, so it is the position of this kiosk's first row: kiosks
        // with 5, 3 and 4 rows give 0, 5 and 8. The rows are copied, not moved, because
        // kiosksTable reads byKiosk after the loop.
        kioskStarts.push_back(rows.size());
        rows.insert(rows.end(), kioskRows.begin(), kioskRows.end());
      }
      perKiosk = tovak::stats::kiosksTable(byKiosk);
    } else {
      // A plain log is not divided by kiosk, so the option is refused through the catch below
      // instead of being ignored.
      if (!options->kiosk.isEmpty()) throw std::runtime_error("--kiosk reads a collection (tovakctl fleet collect)");
      rows = tovak::visit_table::read(db, options->since, options->until);
    }
    tables = tovak::stats::statsTables(rows, kioskStarts);
    // Goes second, straight after the summary, which statsTables puts first.
    if (perKiosk) tables.insert(tables.begin() + 1, *perKiosk);
    figures = tovak::stats::keyFigures(rows, kioskStarts);
    if (!options->csv.isEmpty()) tovak::stats::writeCsvFiles(options->csv, tables);
    if (!options->html.isEmpty()) writeFile(options->html, tovak::stats::htmlPage(heading(*options), figures, tables));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tovakctl stats: %s: %s\n", options->db.toUtf8().constData(), error.what());
    co_return 1;
  }
  // Printed last, so a failure while reading or writing files leaves standard output empty.
  const QByteArray text = tovak::stats::textReport(heading(*options), figures, tables).toUtf8();
  std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
  co_return 0;
}

}  // namespace

Command statsCommand() {
  return {QStringLiteral("stats"), QString::fromLatin1(kUsage),
          QStringLiteral("summarise the visit log: visits, cards with a code, most opened apartments and floors, filters"), run};
}

}  // namespace tovakctl
