#pragma once

#include "drawn_plan.h"

#include <QHash>

#include <algorithm>
#include <list>
#include <optional>

namespace tovak {

// The plans drawn last, up to a number of bytes of pictures; the one used
// longest ago goes first. A picture larger than the whole bound is not kept.
class DrawnPlanCache {
 public:
  explicit DrawnPlanCache(qint64 maxBytes) : maxBytes_(maxBytes) {}

  std::optional<DrawnPlan> find(const PlanKey& key);
  void insert(const PlanKey& key, const DrawnPlan& plan);

  qint64 bytes() const { return bytes_; }
  qsizetype count() const { return entries_.size(); }

 private:
  struct Entry {
    DrawnPlan plan;
    std::list<PlanKey>::iterator use;
  };
  // A failure counts too, so that failures alone cannot grow without bound.
  static qint64 bytesOf(const DrawnPlan& plan) { return std::max<qint64>(plan.picture.sizeInBytes(), 1024); }
  void evictTo(qint64 bytes);

  qint64 maxBytes_;
  qint64 bytes_ = 0;
  std::list<PlanKey> uses_;  // most recent first
  QHash<PlanKey, Entry> entries_;
};

}  // namespace tovak
