#pragma once

// The summary's tables written out: aligned text for the terminal, one CSV
// file per table for a spreadsheet, and one self-contained HTML page (no
// scripts, no outside files) with a bar chart as inline SVG per chart.

#include "stats_tables.h"

#include <QString>

#include <vector>

namespace tovak::stats {

// `heading`: what the summary covers (the database, the days).
QString textReport(const QString& heading, const std::vector<StatsTable>& tables);
// Writes DIR/NAME.csv for each table; raises std::runtime_error when a file cannot be written.
void writeCsvFiles(const QString& folder, const std::vector<StatsTable>& tables);
QString csvText(const StatsTable& table);
QString htmlPage(const QString& heading, const std::vector<StatsTable>& tables);

}  // namespace tovak::stats
