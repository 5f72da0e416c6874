#pragma once

// Plans drawn without the UI thread waiting: a drawing of a document for a
// box of pixels comes from the cache of recent drawings, or is drawn on a
// worker lane and handed back on the UI thread. Several views asking for the
// same drawing at once share one. A drawing given up (its time limit passed,
// its renderer stopped twice under it: once may be a fault of the moment)
// is remembered for a while, so that every list rebuild and card does not
// draw it again. One per QML engine, found by the
// views when they are created.

#include "drawn_plan.h"
#include "drawn_plan_cache.h"
#include "plan_render_lanes.h"
#include "plan_store.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QQmlEngine;

namespace tovak {

class PlanDrawing : public QObject {
  Q_OBJECT

 public:
  struct Options {
    PlanRendererSettings renderer;
    // Bytes of pictures kept; see plan_drawing_options.cpp for the figure.
    qint64 cacheBytes = 0;
  };
  // How long a drawing given up is remembered, and how many at most.
  static constexpr std::chrono::minutes kRememberGivenUp{10};
  static constexpr qsizetype kMostGivenUp = 64;
  using Ticket = std::uint64_t;

  explicit PlanDrawing(Options options, QObject* parent = nullptr);
  ~PlanDrawing() override;

  static QByteArray digestOf(const QByteArray& document);

  // The drawing when the cache has it, or the failure of a drawing given up
  // less than kRememberGivenUp ago.
  std::optional<DrawnPlan> cached(const PlanKey& key);
  // Draws the document for `key` on a lane; `done` runs later on this thread,
  // unless the ticket is cancelled or `receiver` is gone by then.
  Ticket draw(const PlanKey& key, const QByteArray& document, QObject* receiver,
              std::function<void(const DrawnPlan&)> done);
  void cancel(Ticket ticket);

  // From now on drawings are kept on disk too, by the plan's address.
  void keepOnDisk(std::shared_ptr<PlanStore> store) { store_ = std::move(store); }
  // Whether drawings are kept on disk.
  bool keepsOnDisk() const { return store_ != nullptr; }
  // The store they are kept in; null when none.
  const std::shared_ptr<PlanStore>& store() const { return store_; }
  // What the store holds for the address in the box: at once when that
  // drawing is among the recent ones in memory; else read on a worker, and
  // `done` runs later on this thread, with nothing when there is no store or
  // no drawing, unless `receiver` is gone by then.
  void findStored(const QString& address, QSize box, QObject* receiver,
                  std::function<void(const std::optional<StoredPlan>&)> done);
  // The drawing of `key` as the address's newest, kept on a worker; and in
  // the cache of recent drawings.
  void keep(const QString& address, const PlanKey& key, const DrawnPlan& plan);
  // Every drawing stored for the address goes (the server has it no more).
  void forgetStored(const QString& address);

  const DrawnPlanCache& cache() const { return cache_; }

  // Since start: renderers stopped under a drawing (each followed by a new
  // one), and drawings given up.
  std::int64_t rendererRestarts() const { return restarts_; }
  std::int64_t drawingsGivenUp() const { return drawingsGivenUp_; }

  // The engine's own; made once for it.
  static void install(QQmlEngine& engine, Options options);
  static PlanDrawing* of(const QQmlEngine* engine);

 private:
  struct Waiter {
    Ticket ticket;
    QPointer<QObject> receiver;
    std::function<void(const DrawnPlan&)> done;
  };
  struct Pending {
    std::uint64_t job;
    std::vector<Waiter> waiters;
  };
  void finished(std::uint64_t job, const DrawnPlan& plan);
  void noteNewest(const QString& address, const PlanKey& key);

  DrawnPlanCache cache_;
  std::shared_ptr<PlanStore> store_;
  // The document of each address's newest drawing in each box, as kept or
  // read from the store: a list shown again finds its pictures in the cache
  // without reading the disk. Only a shortcut, so it is simply emptied when
  // it reaches kMostNewest (a few plan sizes of a large project).
  struct Placed {
    QString address;
    QSize box;
    bool operator==(const Placed&) const = default;
  };
  friend size_t qHash(const Placed& placed, size_t seed) {
    return qHashMulti(seed, placed.address, placed.box.width(), placed.box.height());
  }
  static constexpr qsizetype kMostNewest = 8192;
  QHash<Placed, QByteArray> newest_;
  // Counts the addresses forgotten, so that a read begun before is not noted.
  std::uint64_t forgetting_ = 0;
  // The store reads still running on workers (one file each: milliseconds).
  class StoreReads {
   public:
    void begin();
    void end();
    void waitForNone();

   private:
    std::mutex mutex_;
    std::condition_variable none_;
    int running_ = 0;
  };
  StoreReads storeReads_;
  struct GivenUp {
    DrawnPlan plan;
    QDeadlineTimer forgotten;
    bool firstLoss = false;  // its renderer lost once: not remembered yet
  };
  QHash<PlanKey, GivenUp> givenUp_;
  std::int64_t restarts_ = 0;
  std::int64_t drawingsGivenUp_ = 0;
  QHash<PlanKey, Pending> pending_;
  QHash<std::uint64_t, PlanKey> jobs_;
  QHash<Ticket, PlanKey> tickets_;
  std::uint64_t lastId_ = 0;
  // Last, so that its lanes stop before the rest goes.
  std::unique_ptr<PlanRenderLanes> lanes_;
};

}  // namespace tovak
