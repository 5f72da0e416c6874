#include "reports.h"

#include <algorithm>

namespace tovak::stats {
namespace {

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// Bar chart geometry, in the SVG's own units.
constexpr int kChartWidth = 760;
constexpr int kLabelWidth = 220;
constexpr int kBarArea = 460;
constexpr int kBarHeight = 18;
constexpr int kRowHeight = 26;

// One horizontal bar per row, its label at the left and its value after it.
QString barChart(const StatsTable& table) {
  const StatsTable::Chart& chart = *table.chart;
  const double largest = chart.values.empty() ? 0 : *std::max_element(chart.values.begin(), chart.values.end());
  const int height = std::max<int>(1, static_cast<int>(chart.values.size())) * kRowHeight + 8;
  QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"%1\" height=\"%2\" "
                               "viewBox=\"0 0 %1 %2\"><title>%3</title>")
                    .arg(kChartWidth)
                    .arg(height)
                    .arg(escaped(table.title));
  if (chart.values.empty())
    svg += QStringLiteral("<text x=\"0\" y=\"18\" class=\"none\">nothing recorded</text>");
  for (std::size_t at = 0; at < chart.values.size(); ++at) {
    const int top = static_cast<int>(at) * kRowHeight + 4;
    const double length = largest > 0 ? chart.values[at] / largest * kBarArea : 0;
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"end\">%3</text>")
               .arg(kLabelWidth - 8)
               .arg(top + kBarHeight - 4)
               .arg(escaped(chart.labels[at]));
    svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"3\"/>")
               .arg(kLabelWidth)
               .arg(top)
               .arg(length, 0, 'f', 1)
               .arg(kBarHeight);
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\">%3</text>")
               .arg(kLabelWidth + length + 6, 0, 'f', 1)
               .arg(top + kBarHeight - 4)
               .arg(QString::number(chart.values[at]));
  }
  return svg + QStringLiteral("</svg>");
}

QString htmlTable(const StatsTable& table) {
  QString html = QStringLiteral("<table><thead><tr>");
  for (const QString& column : table.columns) html += QStringLiteral("<th>") + escaped(column) + QStringLiteral("</th>");
  html += QStringLiteral("</tr></thead><tbody>");
  if (table.rows.empty())
    html += QStringLiteral("<tr><td colspan=\"%1\" class=\"none\">nothing recorded</td></tr>").arg(table.columns.size());
  for (const QStringList& row : table.rows) {
    html += QStringLiteral("<tr>");
    for (const QString& cell : row) html += QStringLiteral("<td>") + escaped(cell) + QStringLiteral("</td>");
    html += QStringLiteral("</tr>");
  }
  return html + QStringLiteral("</tbody></table>");
}

const char* const kStyle =
    "body{font-family:sans-serif;margin:2em auto;max-width:60em;padding:0 1em;color:#0d153a}"
    "h1{font-weight:600}h2{margin-top:2em;font-weight:500;border-bottom:1px solid #ccd}"
    "table{border-collapse:collapse;margin-top:1em}th,td{padding:.25em .8em;text-align:left;border-bottom:1px solid #e4e4ee}"
    "td:not(:first-child){text-align:right}.none{color:#888}"
    "svg{display:block;max-width:100%;height:auto}svg text{font:13px sans-serif;fill:#0d153a}svg rect{fill:#3b5bdb}"
    "figure{margin:1em 0}";

}  // namespace

QString htmlPage(const QString& heading, const std::vector<StatsTable>& tables) {
  QString html = QStringLiteral(
                     "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                     "<title>Kiosk visits</title>\n<style>%1</style>\n</head>\n<body>\n<h1>Kiosk visits</h1>\n"
                     "<p>%2</p>\n")
                     .arg(QString::fromUtf8(kStyle), escaped(heading));
  for (const StatsTable& table : tables) {
    html += QStringLiteral("<section id=\"%1\">\n<h2>%2</h2>\n").arg(escaped(table.name), escaped(table.title));
    if (table.chart) html += QStringLiteral("<figure>") + barChart(table) + QStringLiteral("</figure>\n");
    html += htmlTable(table) + QStringLiteral("\n</section>\n");
  }
  return html + QStringLiteral("</body>\n</html>\n");
}

}  // namespace tovak::stats
