/*
 * Keeps recent drawings in a hash whose entries point into a list ordered by use, so a hit, an
 * insertion and an eviction each find their place without searching the list.
 */
#include "drawn_plan_cache.h"

namespace tovak {

std::optional<DrawnPlan> DrawnPlanCache::find(const PlanKey& key) {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  // splice moves the node without copying it, so the iterator held in the entry stays valid.
  uses_.splice(uses_.begin(), uses_, found->use);
  return found->plan;
}

void DrawnPlanCache::insert(const PlanKey& key, const DrawnPlan& plan) {
  if (const auto found = entries_.find(key); found != entries_.end()) {
    bytes_ -= bytesOf(found->plan);
    uses_.erase(found->use);
    entries_.erase(found);
  }
  const qint64 size = bytesOf(plan);
  if (size > maxBytes_) return;
  evictTo(maxBytes_ - size);
  uses_.push_front(key);
  entries_.insert(key, Entry{plan, uses_.begin()});
  bytes_ += size;
}

void DrawnPlanCache::evictTo(qint64 bytes) {
  while (bytes_ > bytes && !uses_.empty()) {
    const auto found = entries_.find(uses_.back());
    bytes_ -= bytesOf(found->plan);
    entries_.erase(found);
    uses_.pop_back();
  }
}

}  // namespace tovak
