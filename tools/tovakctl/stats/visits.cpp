#include "visits.h"

namespace tovak::stats {

std::vector<Visit> splitVisits(const std::vector<VisitRow>& rows) {
  std::vector<Visit> visits;
  const VisitRow* previous = nullptr;
  for (std::size_t at = 0; at < rows.size(); ++at) {
    const VisitRow& row = rows[at];
    if (!isTouch(row.kind)) continue;
    if (!previous || row.atMs - previous->atMs > kVisitGap.count()) visits.emplace_back();
    visits.back().rows.push_back(at);
    if (row.kind == VisitKind::cardOpened) visits.back().reachedCard = true;
    previous = &row;
  }
  return visits;
}

}  // namespace tovak::stats
