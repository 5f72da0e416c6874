/*
 * Builds the report's HTML page as one string, with its style sheet and charts inside it. htmlPage
 * drives the rest: it writes the head, adds the key figures, then one section per table in the
 * order given. A table with a chart becomes an SVG of columns or bars with its rows folded below;
 * one without shows its rows directly. Text from tables and figures goes through escaped() where
 * it enters markup, since the helpers return finished HTML that is simply joined.
 */
#include "reports.h"

#include <algorithm>

namespace tovak::stats {
namespace {

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// Chart geometry, in the SVG's own units.
constexpr int kChartWidth = 760;
// Labels take the left 220 units and bars at most 460, which ends at 680 and leaves 80 of the 760
// for the value after the longest bar.
constexpr int kLabelWidth = 220;
constexpr int kBarArea = 460;
constexpr int kBarHeight = 18;
constexpr int kRowHeight = 26;
constexpr int kColumnArea = 180;
constexpr int kColumnWidth = 22;
constexpr int kColumnPitch = 30;

// Returns an open svg element; the caller adds the shapes and the closing tag. The viewBox repeats
// the size so that the style sheet can shrink a chart without cutting it. The title goes in last,
// or a %1 within it would be filled by a later arg().
QString svgStart(const StatsTable& table, int width, int height) {
  return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"%1\" height=\"%2\" "
                        "viewBox=\"0 0 %1 %2\"><title>%3</title>")
      .arg(width)
      .arg(height)
      .arg(escaped(table.title));
}

// y is the text's baseline, not its top. Anchor and text share one arg() call, so a label that
// holds something like %1 stays as it is.
QString svgText(double x, double y, const QString& text, const char* anchor = "start") {
  return QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"%3\">%4</text>")
      .arg(x, 0, 'f', 1)
      .arg(y, 0, 'f', 1)
      .arg(QLatin1String(anchor), escaped(text));
}

QString svgRect(double x, double y, double width, double height) {
  return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"3\"/>")
      .arg(x, 0, 'f', 1)
      .arg(y, 0, 'f', 1)
      .arg(width, 0, 'f', 1)
      .arg(height, 0, 'f', 1);
}

// An empty chart must not reach max_element, whose result would then be end() and not readable.
double largestOf(const StatsTable::Chart& chart) {
  return chart.values.empty() ? 0 : *std::max_element(chart.values.begin(), chart.values.end());
}

// One horizontal bar per row, its label at the left and its value after it.
QString barChart(const StatsTable& table) {
  const StatsTable::Chart& chart = *table.chart;
  const double largest = largestOf(chart);
  // At least one row high, so an empty chart has room for its message. Ten rows give 10 * 26 + 8 =
  // 268.
  const int height = std::max<int>(1, static_cast<int>(chart.values.size())) * kRowHeight + 8;
  QString svg = svgStart(table, kChartWidth, height);
  if (chart.values.empty()) svg += svgText(0, 18, kNothingRecorded);
  for (std::size_t at = 0; at < chart.values.size(); ++at) {
    const int top = static_cast<int>(at) * kRowHeight + 4;
    // Scaled so that the largest value fills the bar area: with a largest of 8, a value of 2 gets
    // 2 / 8 * 460 = 115. The test avoids dividing by zero when nothing was counted.
    const double length = largest > 0 ? chart.values[at] / largest * kBarArea : 0;
    svg += svgText(kLabelWidth - 8, top + kBarHeight - 4, chart.labels[at], "end");
    svg += svgRect(kLabelWidth, top, length, kBarHeight);
    svg += svgText(kLabelWidth + length + 6, top + kBarHeight - 4, QString::number(chart.values[at]));
  }
  return svg + QStringLiteral("</svg>");
}

// One column per row, its label below and its value above it.
QString columnChart(const StatsTable& table) {
  const StatsTable::Chart& chart = *table.chart;
  const double largest = largestOf(chart);
  // The columns' foot, at 200. SVG's y grows downwards, so this leaves 20 units above the tallest
  // column for its value, and the height of 220 leaves 20 below for the labels.
  const int base = kColumnArea + 20;
  QString svg = svgStart(table, std::max<int>(1, static_cast<int>(chart.values.size())) * kColumnPitch, base + 20);
  for (std::size_t at = 0; at < chart.values.size(); ++at) {
    // Centres the column in its 30 units, 4 free on either side: the third starts at 2 * 30 + 4 =
    // 64.
    const double left = static_cast<double>(at) * kColumnPitch + (kColumnPitch - kColumnWidth) / 2.0;
    const double length = largest > 0 ? chart.values[at] / largest * kColumnArea : 0;
    const double middle = left + kColumnWidth / 2.0;
    svg += svgRect(left, base - length, kColumnWidth, length);
    if (chart.values[at] > 0) svg += svgText(middle, base - length - 5, QString::number(chart.values[at]), "middle");
    svg += svgText(middle, base + 15, chart.labels[at], "middle");
  }
  return svg + QStringLiteral("</svg>");
}

QString htmlTable(const StatsTable& table) {
  QString html = QStringLiteral("<table><thead><tr>");
  for (const QString& column : table.columns) html += QStringLiteral("<th>") + escaped(column) + QStringLiteral("</th>");
  html += QStringLiteral("</tr></thead><tbody>");
  if (table.rows.empty())
    html += QStringLiteral("<tr><td colspan=\"%1\" class=\"none\">%2</td></tr>").arg(table.columns.size()).arg(kNothingRecorded);
  for (const QStringList& row : table.rows) {
    html += QStringLiteral("<tr>");
    for (const QString& cell : row) html += QStringLiteral("<td>") + escaped(cell) + QStringLiteral("</td>");
    html += QStringLiteral("</tr>");
  }
  return html + QStringLiteral("</tbody></table>");
}

// The class names must match those that keyFiguresBlock and htmlTable write. The first cell of a
// row is aligned left and the others right, so a table's label column belongs first.
const char* const kStyle =
    "body{font-family:sans-serif;margin:2em auto;max-width:60em;padding:0 1em;color:#0d153a}"
    "h1{font-weight:600}h2{margin-top:2em;font-weight:500;border-bottom:1px solid #ccd}"
    "table{border-collapse:collapse;margin-top:1em}th,td{padding:.25em .8em;text-align:left;border-bottom:1px solid #e4e4ee}"
    "td:not(:first-child){text-align:right}.none{color:#888}"
    "svg{display:block;max-width:100%;height:auto}svg text{font:13px sans-serif;fill:#0d153a}svg rect{fill:#3b5bdb}"
    "figure{margin:1em 0}details{margin-top:.5em}summary{cursor:pointer;color:#3b5bdb}"
    ".figures{display:flex;flex-wrap:wrap;gap:1em;margin:1.5em 0}"
    ".key{flex:1 1 12em;padding:1em 1.2em;border-radius:.6em;background:#eef1fb}"
    ".key .value{font-size:2.6em;font-weight:700;line-height:1.1}.key .label{font-size:1.05em;margin-top:.3em}"
    ".key .note{color:#667;font-size:.9em;margin-top:.2em}";

// The key figures as large numbers, side by side.
QString keyFiguresBlock(const std::vector<KeyFigure>& figures) {
  QString html = QStringLiteral("<div class=\"figures\">\n");
  for (const KeyFigure& figure : figures) {
    html += QStringLiteral("<div class=\"key\"><div class=\"value\">%1</div><div class=\"label\">%2</div>")
                .arg(escaped(figure.value), escaped(figure.label));
    if (!figure.note.isEmpty()) html += QStringLiteral("<div class=\"note\">%1</div>").arg(escaped(figure.note));
    html += QStringLiteral("</div>\n");
  }
  return html + QStringLiteral("</div>\n");
}

}  // namespace

QString htmlPage(const QString& heading, const std::vector<KeyFigure>& figures, const std::vector<StatsTable>& tables) {
  // One arg() call fills all the places at once and does not search the inserted text again, so
  // percent signs in the style sheet or the heading do no harm.
  QString html = QStringLiteral(
                     "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                     "<title>%1</title>\n<style>%2</style>\n</head>\n<body>\n<h1>%1</h1>\n"
                     "<p>%3</p>\n")
                     .arg(kReportTitle, QString::fromUtf8(kStyle), escaped(heading));
  html += keyFiguresBlock(figures);
  for (const StatsTable& table : tables) {
    // The name doubles as the section's id, so it has to differ between the tables of a page.
    html += QStringLiteral("<section id=\"%1\">\n<h2>%2</h2>\n").arg(escaped(table.name), escaped(table.title));
    // A chart's numbers are folded under it; a table without a chart is the figures themselves.
    if (table.chart)
      html += QStringLiteral("<figure>") + (table.chart->columns ? columnChart(table) : barChart(table)) +
              QStringLiteral("</figure>\n<details><summary>Таблица</summary>") + htmlTable(table) +
              QStringLiteral("</details>\n</section>\n");
    else
      html += htmlTable(table) + QStringLiteral("\n</section>\n");
  }
  return html + QStringLiteral("</body>\n</html>\n");
}

}  // namespace tovak::stats
