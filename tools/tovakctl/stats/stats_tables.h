#pragma once

// The sales office's summary of the visit log, as tables: the terminal,
// the CSV files and the HTML page all show these, in this order, in Russian
// (the office's language), after the few key figures.

#include "services/visit_log/visit_row.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace tovak::stats {

struct StatsTable {
  // A bar per row: its label and its length. Bars lie across the page, or
  // stand side by side as columns where the rows are a day's hours.
  struct Chart {
    std::vector<QString> labels;
    std::vector<double> values;
    bool columns = false;
  };

  QString name;  // the CSV file's name without ".csv"
  QString title;
  QStringList columns;
  std::vector<QStringList> rows;
  std::optional<Chart> chart;
};

// A figure a sales manager looks for first: shown large at the top.
struct KeyFigure {
  QString label;
  QString value;
  QString note;  // what the value is made of; may be empty
};

// How many of the most opened apartments and floors, and of the filter
// choices most applied, are listed.
inline constexpr std::size_t kTopCount = 10;

// `rows` in the order they were written; `kioskStarts` as splitVisits takes it.
std::vector<StatsTable> statsTables(const std::vector<VisitRow>& rows, const std::vector<std::size_t>& kioskStarts = {});
// Visits, the share of them reaching a card, the cards that showed the
// apartment's QR code, the most opened apartment.
std::vector<KeyFigure> keyFigures(const std::vector<VisitRow>& rows, const std::vector<std::size_t>& kioskStarts = {});
// A collection's kiosks side by side, a row each: the key figures of each.
StatsTable kiosksTable(const std::map<QString, std::vector<VisitRow>>& byKiosk);

// "нет данных": a share of no visits, a most opened apartment of none.
inline const QString kNoFigure = QStringLiteral("нет данных");

}  // namespace tovak::stats
