#pragma once

// Plans drawn before, kept on disk, so that a card or a list entry shows its
// plan at once, after a restart too, while the plan is fetched and checked.
// An entry is one drawing: a document (by its digest) in a box of pixels,
// its pixels compressed with zstd (level 9: 54 KB and 0.3 ms to read for a
// plan at the card's size, against PNG's 83 KB and 7.5 ms;
// bench/plans/store_format). An index leads from a plan's address and box to
// its newest entry. Every file is written whole (a temporary file, then
// renamed), so that a power cut leaves no half drawing, and one that cannot
// be read is taken for missing and replaced. The entries' bytes are bounded:
// the one used longest ago goes first. Several programs (the kiosk,
// tovakctl) may share one folder.
//
// Every call reads or writes files: call it from a worker, never from the
// UI thread. Calls from several threads at once are safe.

#include "drawn_plan.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <mutex>
#include <optional>

namespace tovak {

struct StoredPlan {
  QByteArray digest;  // the drawn document's
  QImage picture;
  QSizeF intrinsicSize;
};

class PlanStore {
 public:
  PlanStore(QString folder, qint64 maxBytes);

  const QString& folder() const { return folder_; }

  // The newest drawing stored for the address in this box.
  std::optional<StoredPlan> find(const QString& address, QSize box);
  // The digest of the document the newest drawing for the address and box was made of.
  std::optional<QByteArray> digestFor(const QString& address, QSize box) const;
  // Keeps the drawing of `key` (a document in a box) as the address's newest
  // in that box. A drawing without a picture is not kept.
  void put(const QString& address, const PlanKey& key, const DrawnPlan& plan);
  // Forgets every drawing stored for the address (the server has it no more).
  void remove(const QString& address);

  struct Usage {
    qint64 bytes = 0;
    qint64 entries = 0;
  };
  // The entries' bytes and number now.
  Usage usage();
  qint64 bytes() { return usage().bytes; }

 private:
  QString entryPath(const QByteArray& digest, QSize box) const;
  QString indexPath(const QString& address, QSize box) const;
  std::optional<StoredPlan> readEntry(const QString& path) const;
  // Goes on past the bound: the entries used longest ago go, down to nine
  // tenths of it.
  void keepWithinBound();

  const QString folder_;
  const qint64 maxBytes_;
  std::mutex mutex_;
  std::optional<Usage> usage_;  // counted at first need
};

}  // namespace tovak
