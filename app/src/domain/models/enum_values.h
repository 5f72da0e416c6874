#pragma once

#include <QString>

#include <map>
#include <utility>

namespace tovak {

// A two-way mapping between the JSON texts of an enumeration and its values.
template <typename T>
class EnumValues {
 public:
  explicit EnumValues(std::map<QString, T> map) : map_(std::move(map)) {}

  // Text to value, fixed at construction.
  const std::map<QString, T>& map() const { return map_; }

  // Value to text, rebuilt from `map` on every read (of two texts for one
  // value, the later in the mapping's order wins) and kept until the next read.
  const std::map<T, QString>& reverse() const {
    reverse_.clear();
    for (const auto& [text, value] : map_) reverse_.insert_or_assign(value, text);
    return reverse_;
  }

 private:
  std::map<QString, T> map_;
  mutable std::map<T, QString> reverse_;
};

}  // namespace tovak
