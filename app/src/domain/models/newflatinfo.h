#pragma once

// One page of an apartment-list answer.

#include "src/domain/models/flat_new_info.h"
#include "src/domain/models/json_reader.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tovak {

// Members compare by value, except the list `results`, which compares by
// identity.
struct Newflatinfo {
  std::int64_t count = 0;                                   // apartments in all pages
  QString next;                                             // the next page's address; "null" on the last page
  nlohmann::json previous;                                  // as decoded; null on the first page
  std::shared_ptr<const std::vector<FlatNewInfo>> results;  // null or missing: empty

  // Reads `count`, `next`, `previous` and `results`; one malformed apartment
  // fails the whole page with JsonTypeError.
  static Newflatinfo fromJson(const nlohmann::json& json, const JsonLocation& location = {});
  nlohmann::ordered_json toJson() const;

  bool operator==(const Newflatinfo& other) const;
};

std::size_t qHash(const Newflatinfo& page, std::size_t seed = 0);

}  // namespace tovak
