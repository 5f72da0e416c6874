#pragma once

// The summary written out: aligned text for the terminal, one CSV file per
// table for a spreadsheet, and one self-contained HTML page (no scripts, no
// outside files) with the key figures large at the top and a bar chart as
// inline SVG per chart, its table folded under it.

#include "stats_tables.h"

#include <QString>

#include <vector>

namespace tovak::stats {

inline const QString kReportTitle = QStringLiteral("Посещения киоска");
inline const QString kNothingRecorded = QStringLiteral("нет записей");

// `heading`: what the summary covers (the database, the days).
QString textReport(const QString& heading, const std::vector<KeyFigure>& figures, const std::vector<StatsTable>& tables);
// Writes DIR/NAME.csv for each table; raises std::runtime_error when a file cannot be written.
void writeCsvFiles(const QString& folder, const std::vector<StatsTable>& tables);
QString csvText(const StatsTable& table);
QString htmlPage(const QString& heading, const std::vector<KeyFigure>& figures, const std::vector<StatsTable>& tables);

}  // namespace tovak::stats
