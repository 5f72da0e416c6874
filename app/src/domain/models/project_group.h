/*
 * Declares a small value record that converts from and to JSON and can serve as a hash key.
 */
#pragma once

#include "src/domain/models/json_reader.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

namespace tovak {

// An apartment's `project_group`.
struct ProjectGroup {
  std::int64_t id = 0;
  // A null or missing key is stored as the text "null", not as an empty string.
  QString name;
  QString slug;

  static ProjectGroup fromJson(const nlohmann::json& json, const JsonLocation& location = {});
  nlohmann::ordered_json toJson() const;

  bool operator==(const ProjectGroup& other) const;
};

std::size_t qHash(const ProjectGroup& group, std::size_t seed = 0);

}  // namespace tovak
