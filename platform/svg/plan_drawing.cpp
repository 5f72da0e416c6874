/*
 * Answers requests for drawings on one thread while lanes draw and pool workers read and write the
 * store. cached() gives what is already known and draw() queues a job; the lane's result is posted
 * back to finished(), which files it and tells the waiters. findStored() and keep() do the like
 * for drawings on disk, by address. The hashes need no lock because the workers reach them only
 * through calls queued to this object's thread.
 */
#include "plan_drawing.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QQmlEngine>
#include <QtConcurrent/QtConcurrentRun>

namespace tovak {
namespace {
constexpr const char* kEngineProperty = "tovakPlanDrawing";
}

PlanDrawing::PlanDrawing(Options options, QObject* parent)
    : QObject(parent),
      cache_(options.cacheBytes),
      lanes_(std::make_unique<PlanRenderLanes>(std::move(options.renderer), [this](std::uint64_t job, DrawnPlan plan) {
        // From a lane's thread to ours; dropped if we are gone by then.
        QMetaObject::invokeMethod(
            this, [this, job, plan = std::move(plan)] { finished(job, plan); }, Qt::QueuedConnection);
      })) {}

PlanDrawing::~PlanDrawing() {
  // The lanes are joined first: their callback captures this object, so no lane may still be
  // running when the members go.
  lanes_.reset();
  // Each read ends by posting its answer to this object: none may be left to post to a dead one.
  storeReads_.waitForNone();
}

QByteArray PlanDrawing::digestOf(const QByteArray& document) {
  return QCryptographicHash::hash(document, QCryptographicHash::Sha256);
}

std::optional<DrawnPlan> PlanDrawing::cached(const PlanKey& key) {
  if (std::optional<DrawnPlan> drawn = cache_.find(key)) return drawn;
  const auto givenUp = givenUp_.find(key);
  if (givenUp == givenUp_.end()) return std::nullopt;
  // An expired entry counts as unknown, a first loss included, so the plan may be tried again
  // after ten minutes.
  if (givenUp->forgotten.hasExpired()) {
    givenUp_.erase(givenUp);
    return std::nullopt;
  }
  // Lost its renderer once: drawn again, and remembered only if it happens again.
  if (givenUp->firstLoss) return std::nullopt;
  return givenUp->plan;
}

PlanDrawing::Ticket PlanDrawing::draw(const PlanKey& key, const QByteArray& document, QObject* receiver,
                                      std::function<void(const DrawnPlan&)> done) {
  const Ticket ticket = ++lastId_;
  tickets_.insert(ticket, key);
  // A second request for the same key joins the pending job and only adds a waiter. Jobs and
  // tickets take their numbers from one counter: the very first request gets ticket 1 and job 2, a
  // second one for the same key ticket 3.
  auto pending = pending_.find(key);
  if (pending == pending_.end()) {
    const std::uint64_t job = ++lastId_;
    pending = pending_.insert(key, Pending{job, {}});
    jobs_.insert(job, key);
    lanes_->submit(job, document, key.box);
  }
  pending->waiters.push_back(Waiter{ticket, receiver, std::move(done)});
  return ticket;
}

// A job that a lane has already started runs on after its last waiter leaves. Its entry stays, so
// a new request for the key can still join it until finished() clears it.
void PlanDrawing::cancel(Ticket ticket) {
  const auto key = tickets_.find(ticket);
  if (key == tickets_.end()) return;
  const auto pending = pending_.find(*key);
  tickets_.erase(key);
  if (pending == pending_.end()) return;
  std::erase_if(pending->waiters, [ticket](const Waiter& waiter) { return waiter.ticket == ticket; });
  // Nobody waits any more: a job still queued is not drawn at all.
  if (pending->waiters.empty() && lanes_->withdraw(pending->job)) {
    jobs_.remove(pending->job);
    pending_.erase(pending);
  }
}

void PlanDrawing::finished(std::uint64_t job, const DrawnPlan& plan) {
  const auto key = jobs_.find(job);
  if (key == jobs_.end()) return;
  const PlanKey planKey = *key;
  jobs_.erase(key);
  // Taken out before any waiter is called, so a callback that asks for the same key starts a new
  // job instead of joining this one.
  const Pending pending = pending_.take(planKey);
  bool wanted = false;
  for (const Waiter& waiter : pending.waiters) wanted = wanted || waiter.receiver;
  // A drawing nobody waits for any more is dropped, not kept.
  if (wanted && plan.cacheable) cache_.insert(planKey, plan);
  if (plan.givenUp) {
    // Its renderer was stopped; the next drawing starts another. Given up
    // for good once it is not the first loss of a renderer.
    ++restarts_;
    if (!(plan.rendererLost && !givenUp_.contains(planKey))) ++drawingsGivenUp_;
    for (auto entry = givenUp_.begin(); entry != givenUp_.end();)
      entry = entry->forgotten.hasExpired() ? givenUp_.erase(entry) : std::next(entry);
    // The oldest goes when too many are remembered at once.
    if (givenUp_.size() >= kMostGivenUp) {
      auto oldest = givenUp_.begin();
      for (auto entry = givenUp_.begin(); entry != givenUp_.end(); ++entry)
        if (entry->forgotten < oldest->forgotten) oldest = entry;
      givenUp_.erase(oldest);
    }
    // A second loss finds the entry of the first and is stored with firstLoss false, which makes
    // cached() return the failure.
    const auto before = givenUp_.constFind(planKey);
    const bool firstLoss = plan.rendererLost && before == givenUp_.cend();
    givenUp_.insert(planKey, GivenUp{plan, QDeadlineTimer(kRememberGivenUp), firstLoss});
  }
  for (const Waiter& waiter : pending.waiters) {
    tickets_.remove(waiter.ticket);
    if (waiter.receiver) waiter.done(plan);
  }
}

void PlanDrawing::findStored(const QString& address, QSize box, QObject* receiver,
                             std::function<void(const std::optional<StoredPlan>&)> done) {
  if (store_ && !address.isEmpty() && !box.isEmpty()) {
    if (const auto digest = newest_.constFind(Placed{address, box}); digest != newest_.cend()) {
      if (const std::optional<DrawnPlan> plan = cache_.find(PlanKey{*digest, box}); plan && !plan->picture.isNull()) {
        done(StoredPlan{*digest, plan->picture, plan->intrinsicSize});
        return;
      }
    }
  }
  QPointer<QObject> waiting(receiver);
  // forgetStored() raises this number whichever address it drops. A read that spans such a call
  // still answers its receiver, but is not noted.
  const std::uint64_t forgetting = forgetting_;
  const auto answer = [this, waiting, done = std::move(done), address, box, forgetting](std::optional<StoredPlan> plan) {
    // Back on this thread; dropped when the view went meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this, waiting, done, address, box, forgetting, plan = std::move(plan)] {
          // Noted unless a newer drawing was kept, or the address forgotten, since the read began.
          if (plan && forgetting == forgetting_ && !newest_.contains(Placed{address, box})) {
            DrawnPlan drawn;
            drawn.picture = plan->picture;
            drawn.intrinsicSize = plan->intrinsicSize;
            drawn.cacheable = true;
            const PlanKey key{plan->digest, box};
            cache_.insert(key, drawn);
            noteNewest(address, key);
          }
          if (waiting) done(plan);
        },
        Qt::QueuedConnection);
  };
  if (!store_ || address.isEmpty() || box.isEmpty()) {
    // Even the empty answer is queued, so done does not run inside this call, unlike on the memory
    // hit above.
    answer(std::nullopt);
    return;
  }
  // Counted before the worker starts; otherwise the destructor could find zero while a read still
  // waits for a thread.
  storeReads_.begin();
  (void)QtConcurrent::run([store = store_, address, box, answer, reads = &storeReads_] {
    answer(store->find(address, box));
    reads->end();
  });
}

// The write holds its own reference to the store and does not touch this object, so the destructor
// need not wait for it.
void PlanDrawing::keep(const QString& address, const PlanKey& key, const DrawnPlan& plan) {
  if (plan.picture.isNull()) return;
  cache_.insert(key, plan);
  if (!store_ || address.isEmpty()) return;
  noteNewest(address, key);
  (void)QtConcurrent::run([store = store_, address, key, plan] { store->put(address, key, plan); });
}

void PlanDrawing::forgetStored(const QString& address) {
  if (!store_ || address.isEmpty()) return;
  ++forgetting_;
  newest_.removeIf([&address](const auto& entry) { return entry.key().address == address; });
  (void)QtConcurrent::run([store = store_, address] { store->remove(address); });
}

void PlanDrawing::noteNewest(const QString& address, const PlanKey& key) {
  if (newest_.size() >= kMostNewest) newest_.clear();
  newest_.insert(Placed{address, key.box}, key.digest);
}

void PlanDrawing::StoreReads::begin() {
  const std::lock_guard lock(mutex_);
  ++running_;
}

void PlanDrawing::StoreReads::end() {
  const std::lock_guard lock(mutex_);
  // Notified under the lock, so the waiting destructor cannot go on and destroy none_ while it is
  // still in use here.
  if (--running_ == 0) none_.notify_all();
}

void PlanDrawing::StoreReads::waitForNone() {
  std::unique_lock lock(mutex_);
  none_.wait(lock, [this] { return running_ == 0; });
}

void PlanDrawing::install(QQmlEngine& engine, Options options) {
  if (of(&engine)) return;
  // The engine is the parent and so deletes the object; the property only lets of() find it.
  engine.setProperty(kEngineProperty, QVariant::fromValue(static_cast<QObject*>(new PlanDrawing(std::move(options), &engine))));
}

PlanDrawing* PlanDrawing::of(const QQmlEngine* engine) {
  return engine ? qobject_cast<PlanDrawing*>(engine->property(kEngineProperty).value<QObject*>()) : nullptr;
}

}  // namespace tovak
