/*
 * Turns tables into CSV text and writes each to its own file, named after the table, in one
 * folder. Cells are quoted one by one, joined into records, and the records follow the header row.
 */
#include "reports.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace tovak::stats {
namespace {

// Quoted where a spreadsheet would otherwise split or misread the field.
QString field(const QString& value) {
  static const QRegularExpression special(QStringLiteral("[\",\\r\\n]"));
  if (!value.contains(special)) return value;
  // Inner quotes are doubled before the outer pair is added: 5" pipe, long becomes "5"" pipe,
  // long". The copy is needed because replace() changes the string it is called on.
  return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString record(const QStringList& cells) {
  QStringList fields;
  for (const QString& cell : cells) fields << field(cell);
  return fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

}  // namespace

// A table without rows still gives its header line.
QString csvText(const StatsTable& table) {
  QString text = record(table.columns);
  for (const QStringList& row : table.rows) text += record(row);
  return text;
}

void writeCsvFiles(const QString& folder, const std::vector<StatsTable>& tables) {
  // mkpath also makes missing parent folders and succeeds when the folder already exists.
  if (!QDir().mkpath(folder)) throw std::runtime_error("cannot make the folder " + folder.toStdString());
  for (const StatsTable& table : tables) {
    QFile file(QDir(folder).filePath(table.name + QStringLiteral(".csv")));
    const QByteArray bytes = csvText(table).toUtf8();
    // An existing file of that name is replaced, and a short write counts as a failure. The
    // exception stops the loop, so tables written before it keep their new files.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
      throw std::runtime_error(file.fileName().toStdString() + ": " + file.errorString().toStdString());
  }
}

}  // namespace tovak::stats
