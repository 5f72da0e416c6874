/*
 * Lays the report out as plain text: heading, key figures, then each table with its columns padded
 * to a common width. Each table is passed over twice, first to measure and then to print.
 */
#include "reports.h"

#include <algorithm>

namespace tovak::stats {

QString textReport(const QString& heading, const std::vector<KeyFigure>& figures, const std::vector<StatsTable>& tables) {
  QString text = heading + QLatin1Char('\n') + QLatin1Char('\n');
  for (const KeyFigure& figure : figures) {
    text += QStringLiteral("  %1: %2").arg(figure.label, figure.value);
    if (!figure.note.isEmpty()) text += QStringLiteral(" (%1)").arg(figure.note);
    text += QLatin1Char('\n');
  }
  for (const StatsTable& table : tables) {
    text += QLatin1Char('\n') + table.title + QLatin1Char('\n');
    std::vector<qsizetype> widths;
    for (const QString& column : table.columns) widths.push_back(column.size());
    // A column is as wide as its longest cell or its header, whichever is longer. A row must not
    // have more cells than the table has columns, or it would index past the widths.
    for (const QStringList& row : table.rows)
      for (qsizetype at = 0; at < row.size(); ++at) widths[at] = std::max(widths[at], row[at].size());
    const auto line = [&](const QStringList& cells) {
      QStringList padded;
      for (qsizetype at = 0; at < cells.size(); ++at) {
        // Figures to the right, text to the left.
        const bool figure = !cells[at].isEmpty() && cells[at][0].isDigit();
        // A cell that starts with a digit counts as a figure, so dates go to the right as well.
        padded << (figure ? cells[at].rightJustified(widths[at]) : cells[at].leftJustified(widths[at]));
      }
      QString out = QStringLiteral("  ") + padded.join(QStringLiteral("  "));
      while (out.endsWith(QLatin1Char(' '))) out.chop(1);
      return out + QLatin1Char('\n');
    };
    text += line(table.columns);
    if (table.rows.empty()) text += QStringLiteral("  (%1)\n").arg(kNothingRecorded);
    for (const QStringList& row : table.rows) text += line(row);
  }
  return text;
}

}  // namespace tovak::stats
