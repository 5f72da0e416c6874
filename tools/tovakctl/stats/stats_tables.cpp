/*
 * Turns the rows of a visit log into the tables and key figures that the reports show. statsTables
 * and keyFigures split the rows into visits, then pass rows, visits or both to the builders and
 * counting helpers; kiosksTable does so for each kiosk's rows apart. A Visit holds positions, not
 * rows, so it must be used with the same vector it was split from. The builders share the counting
 * helpers, which keeps a figure equal wherever it appears. Cells are finished strings, while chart
 * values are numbers kept beside them.
 */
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

// Both helpers rely on localTime holding a ten-character date, one separator and a two-digit hour:
// 2024-05-01T14:30 gives 2024-05-01 and 14. If no number stands there, the hour is 0.
QString day(const VisitRow& row) { return row.localTime.left(10); }
int hour(const VisitRow& row) { return row.localTime.mid(11, 2).toInt(); }

// Rows of (label cells…, count) sorted by count, most first; equal counts in
// key order. At most `limit` rows.
template <typename Key>
std::vector<std::pair<Key, int>> mostFirst(const std::map<Key, int>& counts, std::size_t limit) {
  // The map hands over its pairs in key order and the stable sort keeps that order among equal
  // counts; a plain sort could shuffle them. The cut to the limit has to come after the sort.
  std::vector<std::pair<Key, int>> sorted(counts.begin(), counts.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (sorted.size() > limit) sorted.resize(limit);
  return sorted;
}

// Fixed notation without decimals: the default format would turn 5000000 into 5e+06.
QString amount(double value) { return QString::number(value, 'f', 0); }

// At least one of the two keys must be present, which filterChoices checks before it calls; the
// last return takes `to` for granted. From 3 and to 9 give "3–9", from 3 alone gives "от 3".
QString range(const QJsonObject& choices, const QString& from, const QString& to) {
  const bool hasFrom = choices.contains(from), hasTo = choices.contains(to);
  if (hasFrom && hasTo) return amount(choices[from].toDouble()) + QStringLiteral("–") + amount(choices[to].toDouble());
  if (hasFrom) return QStringLiteral("от ") + amount(choices[from].toDouble());
  return QStringLiteral("до ") + amount(choices[to].toDouble());
}

// The choices of one applied filter, each as the report names it; the
// rooms as the dialog's toggles read.
QStringList filterChoices(const QString& detail) {
  // Text that is not a JSON object gives an empty object here, so such a filter is reported as
  // "ничего не выбрано" and raises no error.
  const QJsonObject choices = QJsonDocument::fromJson(detail.toUtf8()).object();
  QStringList named;
  // Each room is a choice of its own, while a range is one choice with both its ends: two rooms
  // and a price range give three entries.
  for (const QJsonValue& key : choices[QStringLiteral("rooms")].toArray())
    named << QStringLiteral("комнаты: ") + roomToggleLabel(key.toString());
  if (choices[QStringLiteral("euroLayout")].toBool()) named << QStringLiteral("европланировка");
  if (choices.contains(QStringLiteral("priceFrom")) || choices.contains(QStringLiteral("priceTo")))
    named << QStringLiteral("цена ") + range(choices, QStringLiteral("priceFrom"), QStringLiteral("priceTo"));
  if (choices.contains(QStringLiteral("floorFrom")) || choices.contains(QStringLiteral("floorTo")))
    named << QStringLiteral("этажи ") + range(choices, QStringLiteral("floorFrom"), QStringLiteral("floorTo"));
  if (named.isEmpty()) named << QStringLiteral("ничего не выбрано");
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

std::int64_t reachedCard(const std::vector<Visit>& visits) {
  return std::count_if(visits.begin(), visits.end(), [](const Visit& visit) { return visit.reachedCard; });
}

// A percentage with one decimal and no sign: 1 of 3 gives 33.3. With no visits it returns
// kNoFigure and so avoids dividing by zero.
QString shareOf(std::int64_t part, std::size_t whole) {
  return whole == 0 ? kNoFigure : QString::number(100.0 * static_cast<double>(part) / static_cast<double>(whole), 'f', 1);
}

// Counts openings, not apartments: one apartment opened twice with its code adds 2.
std::int64_t codesShown(const std::vector<VisitRow>& rows) {
  return std::count_if(rows.begin(), rows.end(), [](const VisitRow& row) {
    return row.kind == VisitKind::cardOpened && row.detail == kCodeShown;
  });
}

// Cards opened per apartment, keyed by number first, so that equal counts
// list the lower number first.
std::map<std::pair<std::int64_t, QString>, int> cardsPerApartment(const std::vector<VisitRow>& rows) {
  // A row without a number goes under 0, where the id still keeps apartments apart. apartmentName
  // and topApartments read that 0 as "no number", so the three must change together.
  std::map<std::pair<std::int64_t, QString>, int> opened;
  for (const VisitRow& row : rows)
    if (row.kind == VisitKind::cardOpened) ++opened[{row.flatNumber.value_or(0), row.flatId}];
  return opened;
}

// "кв. 107", or by its id where the row lacks the number.
QString apartmentName(const std::pair<std::int64_t, QString>& key) {
  return key.first ? QStringLiteral("кв. %1").arg(key.first) : QStringLiteral("id %1").arg(key.second);
}

// The summary's label for the rows of a kind.
QString countedLabel(VisitKind kind) {
  // There is no default, so a compiler can warn when a kind is added without a label. A kind that
  // matches no case gets an empty label.
  switch (kind) {
    case VisitKind::sectionChosen: return QStringLiteral("выбрана секция");
    case VisitKind::floorTileTouched: return QStringLiteral("касания плиток этажей");
    case VisitKind::floorPlanOpened: return QStringLiteral("открыты планы этажей");
    case VisitKind::cardOpened: return QStringLiteral("открыты карточки квартир");
    case VisitKind::listOpened: return QStringLiteral("открыт подбор квартиры");
    case VisitKind::filterApplied: return QStringLiteral("применены фильтры");
    case VisitKind::aboutPageOpened: return QStringLiteral("открыта страница «О комплексе»");
    case VisitKind::videoPageTouched: return QStringLiteral("касания на странице видео");
    case VisitKind::galleryPage: return QStringLiteral("просмотры страниц галереи");
    case VisitKind::attractLoopStarted: return QStringLiteral("запуски заставки");
  }
  return {};
}

StatsTable summary(const std::vector<VisitRow>& rows, const std::vector<Visit>& visits) {
  const std::int64_t reached = reachedCard(visits);
  // Counts the log's rows of each kind, attract loop starts included, whereas visits are made of
  // touches alone.
  std::map<VisitKind, int> kinds;
  for (const VisitRow& row : rows) ++kinds[row.kind];
  StatsTable table{QStringLiteral("summary"), QStringLiteral("Сводка"), {QStringLiteral("показатель"), QStringLiteral("значение")}, {}, {}};
  table.rows.push_back({QStringLiteral("первый день"), rows.empty() ? QString() : day(rows.front())});
  table.rows.push_back({QStringLiteral("последний день"), rows.empty() ? QString() : day(rows.back())});
  table.rows.push_back({QStringLiteral("посещения"), QString::number(visits.size())});
  table.rows.push_back({QStringLiteral("посещения, дошедшие до карточки квартиры"), QString::number(reached)});
  table.rows.push_back({QStringLiteral("доля посещений, дошедших до карточки (%)"), shareOf(reached, visits.size())});
  table.rows.push_back({QStringLiteral("карточки, показавшие QR-код квартиры"), QString::number(codesShown(rows))});
  // Goes through allVisitKinds and not through the map, so that a kind without rows still gets its
  // line: operator[] supplies a 0 for it.
  for (const VisitKind kind : allVisitKinds()) table.rows.push_back({countedLabel(kind), QString::number(kinds[kind])});
  return table;
}

StatsTable visitsPerDay(const std::vector<VisitRow>& rows, const std::vector<Visit>& visits) {
  std::map<QString, int> perDay;
  // A visit counts for the day it began, even when it runs past midnight. front() can be read
  // because splitVisits puts a touch into each visit it opens.
  for (const Visit& visit : visits) ++perDay[day(rows[visit.rows.front()])];
  StatsTable table{QStringLiteral("visits_per_day"), QStringLiteral("Посещения по дням"), {QStringLiteral("день"), QStringLiteral("посещения")}, {}, {}};
  // The lines follow the text order of the dates, and a day without visits has no line.
  for (const auto& [each, count] : perDay) table.rows.push_back({each, QString::number(count)});
  table.chart = chartOf(table.rows, 0, 1);
  return table;
}

StatsTable visitsPerHour(const std::vector<VisitRow>& rows, const std::vector<Visit>& visits) {
  std::array<int, 24> perHour{};
  // The array starts at zero and is listed in full, so quiet hours appear too. The remainder keeps
  // a two-digit hour inside the array: 24 would count as 0.
  for (const Visit& visit : visits) ++perHour[static_cast<std::size_t>(hour(rows[visit.rows.front()]) % 24)];
  StatsTable table{QStringLiteral("visits_per_hour"), QStringLiteral("Посещения по часам суток (по началу посещения)"),
                   {QStringLiteral("час"), QStringLiteral("посещения")}, {}, {}};
  for (int each = 0; each < 24; ++each)
    table.rows.push_back({QStringLiteral("%1").arg(each, 2, 10, QLatin1Char('0')), QString::number(perHour[each])});
  table.chart = chartOf(table.rows, 0, 1);
  table.chart->columns = true;
  return table;
}

StatsTable topApartments(const std::vector<VisitRow>& rows) {
  StatsTable table{QStringLiteral("top_apartments"), QStringLiteral("Чаще всего открываемые квартиры"),
                   {QStringLiteral("номер"), QStringLiteral("id квартиры"), QStringLiteral("открыта карточка")}, {}, {}};
  StatsTable::Chart chart;
  for (const auto& [key, count] : mostFirst(cardsPerApartment(rows), kTopCount)) {
    // Where the key's number is 0 the cell stays blank, and the chart's label names the apartment
    // by its id.
    table.rows.push_back({key.first ? QString::number(key.first) : QString(), key.second, QString::number(count)});
    chart.labels.push_back(apartmentName(key));
    chart.values.push_back(count);
  }
  table.chart = std::move(chart);
  return table;
}

StatsTable topFloors(const std::vector<VisitRow>& rows) {
  std::map<std::pair<std::int64_t, std::int64_t>, std::pair<int, int>> floors;  // (plans, tiles)
  for (const VisitRow& row : rows) {
    // A floor is known by section and number together, and both are dereferenced below, so a row
    // that lacks either is passed over.
    if (!row.section || !row.floor) continue;
    if (row.kind == VisitKind::floorPlanOpened) ++floors[{*row.section, *row.floor}].first;
    if (row.kind == VisitKind::floorTileTouched) ++floors[{*row.section, *row.floor}].second;
  }
  std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, std::pair<int, int>>> sorted(floors.begin(), floors.end());
  // The pairs compare by plans first and by tile touches second: (3, 1) comes before (2, 9), and
  // (3, 4) before (3, 1). Full ties stay in order of section, then floor.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (sorted.size() > kTopCount) sorted.resize(kTopCount);
  StatsTable table{QStringLiteral("top_floors"), QStringLiteral("Чаще всего открываемые планы этажей"),
                   {QStringLiteral("секция"), QStringLiteral("этаж"), QStringLiteral("открыт план"), QStringLiteral("касания плитки")},
                   {}, {}};
  StatsTable::Chart chart;
  for (const auto& [key, counts] : sorted) {
    table.rows.push_back({QString::number(key.first), QString::number(key.second), QString::number(counts.first),
                          QString::number(counts.second)});
    chart.labels.push_back(QStringLiteral("секция %1, этаж %2").arg(key.first).arg(key.second));
    // Only opened plans set the bar, so a floor whose tile was touched but whose plan was not
    // opened gets a bar of length 0.
    chart.values.push_back(counts.first);
  }
  table.chart = std::move(chart);
  return table;
}

StatsTable cardOrigins(const std::vector<VisitRow>& rows) {
  int plan = 0, list = 0;
  for (const VisitRow& row : rows) {
    if (row.kind != VisitKind::cardOpened) continue;
    // A card whose origin is neither of these two adds to neither row, so the rows may sum to less
    // than the cards opened.
    if (row.openedFrom == CardOrigin::plan) ++plan;
    if (row.openedFrom == CardOrigin::list) ++list;
  }
  StatsTable table{QStringLiteral("card_origins"), QStringLiteral("Откуда открыты карточки квартир"),
                   {QStringLiteral("откуда"), QStringLiteral("карточки")}, {}, {}};
  table.rows.push_back({QStringLiteral("с плана этажа"), QString::number(plan)});
  table.rows.push_back({QStringLiteral("из подбора квартиры"), QString::number(list)});
  table.chart = chartOf(table.rows, 0, 1);
  return table;
}

StatsTable filters(const std::vector<VisitRow>& rows) {
  std::map<QString, int> applied;
  // Counts choices, not filters: one applied filter adds 1 for each of its choices, so the total
  // can exceed the number of filters applied.
  for (const VisitRow& row : rows)
    if (row.kind == VisitKind::filterApplied)
      for (const QString& choice : filterChoices(row.detail)) ++applied[choice];
  StatsTable table{QStringLiteral("filters"), QStringLiteral("Чаще всего выбираемые условия фильтра"),
                   {QStringLiteral("условие"), QStringLiteral("применено")}, {}, {}};
  for (const auto& [choice, count] : mostFirst(applied, kTopCount)) table.rows.push_back({choice, QString::number(count)});
  table.chart = chartOf(table.rows, 0, 1);
  return table;
}

// The Russian ending after a number: "1 раз", "2 раза", "5 раз".
QString endingFor(std::int64_t number, const char* one, const char* few, const char* many) {
  // The last two digits are needed because 11 to 14 take the `many` form in spite of their last
  // digit: 21 gives `one`, 22 gives `few`, 11 and 12 give `many`.
  const std::int64_t lastTwo = number % 100, last = number % 10;
  if (last == 1 && lastTwo != 11) return QString::fromUtf8(one);
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return QString::fromUtf8(few);
  return QString::fromUtf8(many);
}

}  // namespace

std::vector<StatsTable> statsTables(const std::vector<VisitRow>& rows, const std::vector<std::size_t>& kioskStarts) {
  const std::vector<Visit> visits = splitVisits(rows, kioskStarts);
  // The summary has to stay first, because the stats command inserts the table of kiosks right
  // after it.
  return {summary(rows, visits), visitsPerDay(rows, visits), visitsPerHour(rows, visits), topApartments(rows),
          topFloors(rows), cardOrigins(rows), filters(rows)};
}

std::vector<KeyFigure> keyFigures(const std::vector<VisitRow>& rows, const std::vector<std::size_t>& kioskStarts) {
  // Splits the rows afresh, so it needs the same kioskStarts as statsTables for both to report the
  // same number of visits.
  const std::vector<Visit> visits = splitVisits(rows, kioskStarts);
  const std::int64_t reached = reachedCard(visits);
  const auto count = static_cast<std::int64_t>(visits.size());
  std::vector<KeyFigure> figures;
  figures.push_back({QStringLiteral("Посещения"), QString::number(count), {}});
  // The empty case is caught here so that no percent sign follows kNoFigure. The decimal point
  // becomes a comma in this figure only; the tables keep the point. After "из" the noun is in the
  // genitive, so `few` and `many` share one form: "из 1 посещения", but "из 2 посещений" and "из 5
  // посещений".
  figures.push_back({QStringLiteral("Дошли до карточки квартиры"),
                     visits.empty() ? kNoFigure : shareOf(reached, visits.size()).replace('.', ',') + QStringLiteral(" %"),
                     QStringLiteral("%1 из %2 %3").arg(reached).arg(count).arg(endingFor(count, "посещения", "посещений", "посещений"))});
  figures.push_back({QStringLiteral("Карточки с QR-кодом"), QString::number(codesShown(rows)), {}});
  // With a limit of 1 only the most opened apartment is left; among equal counts it is the first
  // in key order.
  const auto top = mostFirst(cardsPerApartment(rows), 1);
  if (top.empty()) {
    figures.push_back({QStringLiteral("Чаще всего открывали"), kNoFigure, {}});
  } else {
    const int times = top.front().second;
    figures.push_back({QStringLiteral("Чаще всего открывали"), apartmentName(top.front().first),
                       QStringLiteral("карточка открыта %1 %2").arg(times).arg(endingFor(times, "раз", "раза", "раз"))});
  }
  return figures;
}

StatsTable kiosksTable(const std::map<QString, std::vector<VisitRow>>& byKiosk) {
  StatsTable table{QStringLiteral("kiosks"), QStringLiteral("По киоскам"),
                   {QStringLiteral("киоск"), QStringLiteral("посещения"), QStringLiteral("дошли до карточки (%)"),
                    QStringLiteral("открыты карточки"), QStringLiteral("карточки с QR-кодом"),
                    QStringLiteral("чаще всего открывали")},
                   {}, {}};
  StatsTable::Chart chart;
  for (const auto& [kiosk, rows] : byKiosk) {
    // Each list holds the rows of a single kiosk, so splitVisits needs no kioskStarts.
    const std::vector<Visit> visits = splitVisits(rows);
    const auto top = mostFirst(cardsPerApartment(rows), 1);
    std::int64_t cards = 0;
    // Adding up the counts per apartment gives all card openings, repeated ones included.
    for (const auto& [key, count] : cardsPerApartment(rows)) cards += count;
    table.rows.push_back({kiosk, QString::number(visits.size()), shareOf(reachedCard(visits), visits.size()),
                          QString::number(cards), QString::number(codesShown(rows)),
                          top.empty() ? kNoFigure : apartmentName(top.front().first)});
    chart.labels.push_back(kiosk);
    // The bars compare the kiosks by visits; the other figures stand in the table alone.
    chart.values.push_back(static_cast<double>(visits.size()));
  }
  table.chart = std::move(chart);
  return table;
}

}  // namespace tovak::stats
