#pragma once

// Visits: runs of a visitor's touches with no gap of more than a minute
// between two of them. The attract loop starting is no touch: it neither
// starts nor continues a visit.

#include "services/visit_log/visit_row.h"

#include <chrono>
#include <cstddef>
#include <vector>

namespace tovak::stats {

inline constexpr std::chrono::milliseconds kVisitGap{60'000};

struct Visit {
  // The touches of the visit, as positions in the rows it was split from.
  std::vector<std::size_t> rows;
  bool reachedCard = false;
};

// `rows` in the order they were written; with `kioskStarts` (a collection of
// several kiosks' rows, each kiosk's in order from its start), a visit never
// spans two kiosks.
std::vector<Visit> splitVisits(const std::vector<VisitRow>& rows, const std::vector<std::size_t>& kioskStarts = {});

}  // namespace tovak::stats
