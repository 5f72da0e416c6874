#include "stats_tables.h"

#include "visits.h"

#include "src/presintation/pages/apartment_selection_page/filter_labels.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <map>

namespace tovak::stats {
namespace {

QString day(const VisitRow& row) { return row.localTime.left(10); }
int hour(const VisitRow& row) { return row.localTime.mid(11, 2).toInt(); }

// Rows of (label cells…, count) sorted by count, most first; equal counts in
// key order. At most `limit` rows.
template <typename Key>
std::vector<std::pair<Key, int>> mostFirst(const std::map<Key, int>& counts, std::size_t limit) {
  std::vector<std::pair<Key, int>> sorted(counts.begin(), counts.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (sorted.size() > limit) sorted.resize(limit);
  return sorted;
}

QString amount(double value) { return QString::number(value, 'f', 0); }

QString range(const QJsonObject& choices, const QString& from, const QString& to) {
  const bool hasFrom = choices.contains(from), hasTo = choices.contains(to);
  if (hasFrom && hasTo) return amount(choices[from].toDouble()) + QStringLiteral("–") + amount(choices[to].toDouble());
  if (hasFrom) return QStringLiteral("from ") + amount(choices[from].toDouble());
  return QStringLiteral("up to ") + amount(choices[to].toDouble());
}

// The choices of one applied filter, each as the report names it; the
// rooms as the dialog's toggles read.
QStringList filterChoices(const QString& detail) {
  const QJsonObject choices = QJsonDocument::fromJson(detail.toUtf8()).object();
  QStringList named;
  for (const QJsonValue& key : choices[QStringLiteral("rooms")].toArray())
    named << QStringLiteral("rooms: ") + roomToggleLabel(key.toString());
  if (choices[QStringLiteral("euroLayout")].toBool()) named << QStringLiteral("euro layout");
  if (choices.contains(QStringLiteral("priceFrom")) || choices.contains(QStringLiteral("priceTo")))
    named << QStringLiteral("price ") + range(choices, QStringLiteral("priceFrom"), QStringLiteral("priceTo"));
  if (choices.contains(QStringLiteral("floorFrom")) || choices.contains(QStringLiteral("floorTo")))
    named << QStringLiteral("floors ") + range(choices, QStringLiteral("floorFrom"), QStringLiteral("floorTo"));
  if (named.isEmpty()) named << QStringLiteral("nothing chosen");
  return named;
}

StatsTable::Chart chartOf(const std::vector<QStringList>& rows, int labelColumn, int valueColumn) {
  StatsTable::Chart chart;
  for (const QStringList& row : rows) {
    chart.labels.push_back(row.at(labelColumn));
    chart.values.push_back(row.at(valueColumn).toDouble());
  }
  return chart;
}

StatsTable summary(const std::vector<VisitRow>& rows, const std::vector<Visit>& visits) {
  const auto reached = std::count_if(visits.begin(), visits.end(), [](const Visit& visit) { return visit.reachedCard; });
  std::map<VisitKind, int> kinds;
  for (const VisitRow& row : rows) ++kinds[row.kind];
  StatsTable table{QStringLiteral("summary"), QStringLiteral("Summary"), {QStringLiteral("figure"), QStringLiteral("value")}, {}, {}};
  table.rows.push_back({QStringLiteral("first day"), rows.empty() ? QString() : day(rows.front())});
  table.rows.push_back({QStringLiteral("last day"), rows.empty() ? QString() : day(rows.back())});
  table.rows.push_back({QStringLiteral("visits"), QString::number(visits.size())});
  table.rows.push_back({QStringLiteral("visits that reached a card"), QString::number(reached)});
  table.rows.push_back({QStringLiteral("share of visits that reached a card (%)"),
                        visits.empty() ? QStringLiteral("n/a") : QString::number(100.0 * reached / visits.size(), 'f', 1)});
  static const std::array<std::pair<VisitKind, const char*>, 9> counted = {{
      {VisitKind::sectionChosen, "sections chosen"},
      {VisitKind::floorTileTouched, "floor tiles touched"},
      {VisitKind::floorPlanOpened, "floor plans opened"},
      {VisitKind::cardOpened, "apartment cards opened"},
      {VisitKind::listOpened, "apartment lists opened"},
      {VisitKind::filterApplied, "filters applied"},
      {VisitKind::aboutPageOpened, "about pages opened"},
      {VisitKind::videoPageTouched, "touches on the video page"},
      {VisitKind::attractLoopStarted, "attract loops started"},
  }};
  for (const auto& [kind, name] : counted) table.rows.push_back({QString::fromUtf8(name), QString::number(kinds[kind])});
  return table;
}

StatsTable visitsPerDay(const std::vector<VisitRow>& rows, const std::vector<Visit>& visits) {
  std::map<QString, int> perDay;
  for (const Visit& visit : visits) ++perDay[day(rows[visit.rows.front()])];
  StatsTable table{QStringLiteral("visits_per_day"), QStringLiteral("Visits per day"), {QStringLiteral("day"), QStringLiteral("visits")}, {}, {}};
  for (const auto& [each, count] : perDay) table.rows.push_back({each, QString::number(count)});
  table.chart = chartOf(table.rows, 0, 1);
  return table;
}

StatsTable visitsPerHour(const std::vector<VisitRow>& rows, const std::vector<Visit>& visits) {
  std::array<int, 24> perHour{};
  for (const Visit& visit : visits) ++perHour[static_cast<std::size_t>(hour(rows[visit.rows.front()]) % 24)];
  StatsTable table{QStringLiteral("visits_per_hour"), QStringLiteral("Visits per hour of the day (when each began)"),
                   {QStringLiteral("hour"), QStringLiteral("visits")}, {}, {}};
  for (int each = 0; each < 24; ++each)
    table.rows.push_back({QStringLiteral("%1").arg(each, 2, 10, QLatin1Char('0')), QString::number(perHour[each])});
  table.chart = chartOf(table.rows, 0, 1);
  table.chart->columns = true;
  return table;
}

StatsTable topApartments(const std::vector<VisitRow>& rows) {
  // Keyed by number first, so equal counts list the lower number first.
  std::map<std::pair<std::int64_t, QString>, int> opened;
  for (const VisitRow& row : rows)
    if (row.kind == VisitKind::cardOpened) ++opened[{row.flatNumber.value_or(0), row.flatId}];
  StatsTable table{QStringLiteral("top_apartments"), QStringLiteral("Most opened apartments"),
                   {QStringLiteral("number"), QStringLiteral("flat_id"), QStringLiteral("cards_opened")}, {}, {}};
  StatsTable::Chart chart;
  for (const auto& [key, count] : mostFirst(opened, kTopCount)) {
    // A row without the apartment's number is named by its id.
    const QString number = key.first ? QString::number(key.first) : QString();
    table.rows.push_back({number, key.second, QString::number(count)});
    chart.labels.push_back(number.isEmpty() ? QStringLiteral("id ") + key.second : QStringLiteral("no. ") + number);
    chart.values.push_back(count);
  }
  table.chart = std::move(chart);
  return table;
}

StatsTable topFloors(const std::vector<VisitRow>& rows) {
  std::map<std::pair<std::int64_t, std::int64_t>, std::pair<int, int>> floors;  // (plans, tiles)
  for (const VisitRow& row : rows) {
    if (!row.section || !row.floor) continue;
    if (row.kind == VisitKind::floorPlanOpened) ++floors[{*row.section, *row.floor}].first;
    if (row.kind == VisitKind::floorTileTouched) ++floors[{*row.section, *row.floor}].second;
  }
  std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, std::pair<int, int>>> sorted(floors.begin(), floors.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (sorted.size() > kTopCount) sorted.resize(kTopCount);
  StatsTable table{QStringLiteral("top_floors"), QStringLiteral("Most opened floor plans"),
                   {QStringLiteral("section"), QStringLiteral("floor"), QStringLiteral("plans_opened"), QStringLiteral("tiles_touched")},
                   {}, {}};
  StatsTable::Chart chart;
  for (const auto& [key, counts] : sorted) {
    table.rows.push_back({QString::number(key.first), QString::number(key.second), QString::number(counts.first),
                          QString::number(counts.second)});
    chart.labels.push_back(QStringLiteral("section %1, floor %2").arg(key.first).arg(key.second));
    chart.values.push_back(counts.first);
  }
  table.chart = std::move(chart);
  return table;
}

StatsTable cardOrigins(const std::vector<VisitRow>& rows) {
  int plan = 0, list = 0;
  for (const VisitRow& row : rows) {
    if (row.kind != VisitKind::cardOpened) continue;
    if (row.openedFrom == kOpenedFromPlan) ++plan;
    if (row.openedFrom == kOpenedFromList) ++list;
  }
  StatsTable table{QStringLiteral("card_origins"), QStringLiteral("Apartment cards opened from the floor plan and from the list"),
                   {QStringLiteral("opened_from"), QStringLiteral("cards")}, {}, {}};
  table.rows.push_back({kOpenedFromPlan, QString::number(plan)});
  table.rows.push_back({kOpenedFromList, QString::number(list)});
  table.chart = chartOf(table.rows, 0, 1);
  return table;
}

StatsTable filters(const std::vector<VisitRow>& rows) {
  std::map<QString, int> applied;
  for (const VisitRow& row : rows)
    if (row.kind == VisitKind::filterApplied)
      for (const QString& choice : filterChoices(row.detail)) ++applied[choice];
  StatsTable table{QStringLiteral("filters"), QStringLiteral("Filter choices most applied"),
                   {QStringLiteral("choice"), QStringLiteral("applied")}, {}, {}};
  for (const auto& [choice, count] : mostFirst(applied, kTopCount)) table.rows.push_back({choice, QString::number(count)});
  table.chart = chartOf(table.rows, 0, 1);
  return table;
}

}  // namespace

std::vector<StatsTable> statsTables(const std::vector<VisitRow>& rows) {
  const std::vector<Visit> visits = splitVisits(rows);
  return {summary(rows, visits), visitsPerDay(rows, visits), visitsPerHour(rows, visits), topApartments(rows),
          topFloors(rows), cardOrigins(rows), filters(rows)};
}

}  // namespace tovak::stats
