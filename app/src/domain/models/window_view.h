#pragma once

// The view from an apartment's windows: a picture with points of interest
// and the angles it is seen at.

#include "src/domain/models/json_reader.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tovak {

struct Angle {
  std::int64_t id = 0;
  std::int64_t angle = 0;

  static Angle fromJson(const nlohmann::json& json, const JsonLocation& location = {});
  nlohmann::ordered_json toJson() const;

  bool operator==(const Angle& other) const;
};

std::size_t qHash(const Angle& angle, std::size_t seed = 0);

struct WindowView {
  std::int64_t id = 0;
  QString image;
  // Lists compare by identity: equal only when both views hold the same list.
  std::shared_ptr<const std::vector<QString>> ppoi;  // null or missing: empty
  std::shared_ptr<const std::vector<Angle>> angles;  // null or missing: empty

  static WindowView fromJson(const nlohmann::json& json, const JsonLocation& location = {});
  nlohmann::ordered_json toJson() const;

  bool operator==(const WindowView& other) const;
};

std::size_t qHash(const WindowView& view, std::size_t seed = 0);

}  // namespace tovak
