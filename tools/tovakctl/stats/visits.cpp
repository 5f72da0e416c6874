/*
 * Groups touches into visits in one pass over the rows, remembering the last touch to measure the
 * gap to the next.
 */
#include "visits.h"

#include <algorithm>

namespace tovak::stats {

std::vector<Visit> splitVisits(const std::vector<VisitRow>& rows, const std::vector<std::size_t>& kioskStarts) {
  std::vector<Visit> visits;
  const VisitRow* previous = nullptr;
  for (std::size_t at = 0; at < rows.size(); ++at) {
    // Forgetting the last touch forces a new visit. This comes before the touch test, since a
    // kiosk's first row may be no touch.
    if (std::find(kioskStarts.begin(), kioskStarts.end(), at) != kioskStarts.end()) previous = nullptr;
    const VisitRow& row = rows[at];
    if (!isTouch(row.kind)) continue;
    // A gap of exactly 60000 ms still continues the visit; 60001 opens a new one.
    if (!previous || row.atMs - previous->atMs > kVisitGap.count()) visits.emplace_back();
    visits.back().rows.push_back(at);
    if (row.kind == VisitKind::cardOpened) visits.back().reachedCard = true;
    previous = &row;
  }
  return visits;
}

}  // namespace tovak::stats
