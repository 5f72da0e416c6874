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

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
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
  void attractLoopStarted();
  // The card of `flatId`, the last card opened, showed the apartment's QR
  // code: its row says so.
  void codeShown(const QString& flatId);

 private:
  void record(VisitRow row);
  void sendBatch();
  void batchSoon();

  QString path_;
  std::unique_ptr<VisitLogWriter> writer_;
  VisitBatch pending_;
  CardRowKey lastCard_;
  QTimer batchTimer_;
};

}  // namespace tovak
