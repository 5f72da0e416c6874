#pragma once

// A small visit log written by the test itself: rows given by local time
// ("yyyy-MM-dd HH:mm:ss"), stored as the kiosk stores them.

#include "services/visit_log/visit_table.h"
#include "sqlite/sqlite_database.h"

#include <QDateTime>

#include <ostream>
#include <vector>

namespace tovak {

// A row as a test failure shows it.
inline void PrintTo(const VisitRow& row, std::ostream* out) {
  const auto number = [](const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : "-"; };
  *out << visitKindName(row.kind).toStdString() << " at " << row.localTime.toStdString() << " section "
       << number(row.section) << " floor " << number(row.floor) << " (" << row.floorId.toStdString() << ") flat "
       << row.flatId.toStdString() << " no. " << number(row.flatNumber) << " from " << (row.openedFrom ? cardOriginName(*row.openedFrom).toStdString() : "-")
       << " detail " << row.detail.toStdString();
}

}  // namespace tovak

namespace tovak::test {

// A row at `localTime`; the clock's milliseconds follow the same time, read as UTC.
inline VisitRow visitRow(const QString& localTime, VisitKind kind) {
  VisitRow row;
  row.localTime = localTime;
  QDateTime utc = QDateTime::fromString(localTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  utc.setTimeSpec(Qt::UTC);
  row.atMs = utc.toMSecsSinceEpoch();
  row.kind = kind;
  return row;
}

inline void writeVisitLog(const QString& path, const std::vector<VisitRow>& rows) {
  SqliteDatabase db(path, SqliteDatabase::Mode::ReadWriteCreate);
  db.single("PRAGMA journal_mode=WAL");
  visit_table::create(db);
  visit_table::append(db, VisitBatch{rows, {}});
}

// Two days of a kiosk, every figure of the summary telling:
//   2024-05-06  visit 10:00-10:01:30 (section 1, tile and plan of floor 7, card
//               501 no. 107 from the plan exactly 60 s after the plan); visit
//               10:02:31 (61 s later: list, filter rooms 2 and 1 with a price
//               range, card 502 no. 215 from the list, showing its code);
//               attract loop 10:08:10;
//               visit 14:30 (about page, the video page's close);
//   2024-05-07  visit 09:15 (section 2, tiles 5 and 7, plan of floor 7, card 601
//               no. 234 from the plan twice, the first showing its code);
//               visit 09:20 (filter rooms 2 with
//               euro layouts, a filter with nothing chosen); attract loop 09:30.
inline std::vector<VisitRow> twoDaysOfVisits() {
  const auto at = [](const char* time, VisitKind kind) { return visitRow(QString::fromLatin1(time), kind); };
  const auto floor = [&](const char* time, VisitKind kind, std::int64_t section, std::int64_t number) {
    VisitRow row = at(time, kind);
    row.section = section;
    row.floor = number;
    row.floorId = QString::number((section == 1 ? 1086 : 1085) * 100 + number);
    return row;
  };
  const auto card = [&](const char* time, const char* flatId, std::int64_t number, CardOrigin from,
                        bool codeShown = false) {
    VisitRow row = at(time, VisitKind::cardOpened);
    row.flatId = QString::fromLatin1(flatId);
    row.flatNumber = number;
    row.openedFrom = from;
    if (codeShown) row.detail = kCodeShown;
    return row;
  };
  const auto detailed = [&](const char* time, VisitKind kind, const char* detail) {
    VisitRow row = at(time, kind);
    row.detail = QString::fromUtf8(detail);
    return row;
  };
  VisitRow firstSection = at("2024-05-06 10:00:00", VisitKind::sectionChosen);
  firstSection.section = 1;
  VisitRow secondSection = at("2024-05-07 09:15:00", VisitKind::sectionChosen);
  secondSection.section = 2;
  return {
      firstSection,
      floor("2024-05-06 10:00:20", VisitKind::floorTileTouched, 1, 7),
      floor("2024-05-06 10:00:30", VisitKind::floorPlanOpened, 1, 7),
      card("2024-05-06 10:01:30", "501", 107, CardOrigin::plan),
      at("2024-05-06 10:02:31", VisitKind::listOpened),
      detailed("2024-05-06 10:02:50", VisitKind::filterApplied,
               R"({"priceFrom":5000000,"priceTo":9000000,"rooms":["2","1"]})"),
      card("2024-05-06 10:03:10", "502", 215, CardOrigin::list, true),
      at("2024-05-06 10:08:10", VisitKind::attractLoopStarted),
      at("2024-05-06 14:30:00", VisitKind::aboutPageOpened),
      detailed("2024-05-06 14:30:20", VisitKind::videoPageTouched, "close"),
      at("2024-05-06 14:30:40", VisitKind::galleryPage),
      detailed("2024-05-06 14:30:50", VisitKind::galleryPage, "architecture/1"),
      secondSection,
      floor("2024-05-07 09:15:10", VisitKind::floorTileTouched, 2, 5),
      floor("2024-05-07 09:15:20", VisitKind::floorTileTouched, 2, 7),
      floor("2024-05-07 09:15:40", VisitKind::floorPlanOpened, 2, 7),
      card("2024-05-07 09:15:50", "601", 234, CardOrigin::plan, true),
      card("2024-05-07 09:16:10", "601", 234, CardOrigin::plan),
      detailed("2024-05-07 09:20:00", VisitKind::filterApplied, R"({"euroLayout":true,"rooms":["2"]})"),
      detailed("2024-05-07 09:20:30", VisitKind::filterApplied, "{}"),
      at("2024-05-07 09:30:00", VisitKind::attractLoopStarted),
  };
}

}  // namespace tovak::test
