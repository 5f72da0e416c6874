#pragma once

// What visitors do, recorded for the sales office (`.env` key VISIT_LOG; off
// when absent): each screen hands its touches here as cheap calls on the UI
// thread; they are stamped with the time, gathered, and written in batches
// to an SQLite database by a worker thread (VisitLogWriter). A database that
// cannot be opened or written is logged once; the rows that come meanwhile
// are dropped, it is tried again at most once a minute, and when it takes,
// one line tells how many rows were dropped. The kiosk goes on throughout.

#include "services/visit_log/visit_log_writer.h"
#include "services/visit_log/visit_row.h"
#include "services/visit_log/visit_table.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tovak {

struct FilterModel;

class VisitLog : public QObject {
  Q_OBJECT

 public:
  // A batch goes out this long after its first row, or sooner when it is full:
  // a kill loses at most that much.
  static constexpr std::chrono::milliseconds kBatchInterval{1000};
  static constexpr std::size_t kBatchRows = 100;

  // Records into the database at `path`, created where it is missing; a
  // database that fails is tried again after `retryInterval`.
  explicit VisitLog(const QString& path,
                    std::chrono::milliseconds retryInterval = VisitLogWriter::kRetryInterval);
  // Writes what is still gathered and waits for the worker to finish.
  ~VisitLog() override;

  // From the `.env` key VISIT_LOG: the database's path; none when it is absent.
  static std::shared_ptr<VisitLog> fromEnv();

  void sectionChosen(Sections section);
  void floorTileTouched(Sections section, std::int64_t floor, const QString& floorId);
  void floorPlanOpened(Sections section, std::int64_t floor, const QString& floorId);
  void cardOpened(const QString& flatId, std::optional<std::int64_t> number, CardOrigin openedFrom);
  void listOpened();
  // The choices the filtered list is asked with.
  void filterApplied(const FilterModel& filter);
  void aboutPageOpened();
  // `control`: what was touched on the video page.
  void videoPageTouched(const QString& control);
  // The gallery's covers (no series), or picture `number` (from 1) of a series.
  void galleryPageShown(const QString& series = {}, int number = 0);
  void attractLoopStarted();
  // The card of `flatId`, the last card opened, showed the apartment's QR
  // code: its row says so.
  void codeShown(const QString& flatId);
  // The night's upkeep, with what is gathered so far: the write-ahead log
  // folded into the database and emptied, and SQLite's own optimisation.
  void upkeep();
  // The card of `flatId` closed: its row will not change any more.
  void cardClosed(const QString& flatId);

  // The bound: a year and a month of rows, for a comparison with the same
  // month last year, and never more than kMostRows (a busy day is some
  // thousands of rows of a hundred bytes or so: a few hundred megabytes at
  // most). Older rows go at start and once a day, sent to the fleet or not.
  static constexpr int kKeepDays = 400;
  static constexpr std::int64_t kMostRows = 3'000'000;

  // The fleet's outbox (FLEET_BROKER): the next rows that will not change
  // any more and that the broker has not acknowledged, oldest first (see
  // visit_table::unsent); `done` runs on this thread, with none when there
  // are none or the database cannot be read.
  void nextUnsent(const QString& idPrefix, int maxRows, int maxBytes,
                  std::function<void(visit_table::Outgoing)> done);
  // The broker acknowledged these rows.
  void markSent(std::vector<std::int64_t> rowIds);

  struct Counts {
    std::int64_t rows = 0;
    std::int64_t unsent = 0;
    std::int64_t dropped = 0;
  };
  Counts counts() const;

 private:
  void record(VisitRow row);
  void sendBatch();
  void batchSoon();
  void trim();

  QString path_;
  std::unique_ptr<VisitLogWriter> writer_;
  VisitBatch pending_;
  CardRowKey lastCard_;
  QTimer batchTimer_;
  QTimer trimTimer_;
};

}  // namespace tovak
