#pragma once

#include <QHashFunctions>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovak {

// One entry of the house-outline table.
struct PositionPolygon {
  std::int64_t id = 0;

  bool operator==(const PositionPolygon& other) const { return id == other.id; }
};

inline std::size_t qHash(const PositionPolygon& polygon, std::size_t seed = 0) noexcept {
  return ::qHash(static_cast<qint64>(polygon.id), seed);
}

// The house-outline table: the houses the kiosk can show. Every house of the
// houses answer must be one of them.
class ListHousePolygon {
 public:
  // 17, 146, 16, 469, 470, 471, 472, 473, 545, 547, 548, 549, 786, 787, in
  // this order; fixed.
  const std::vector<PositionPolygon>& list() const;
};

}  // namespace tovak
