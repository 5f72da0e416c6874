#pragma once

// One floor and its apartments, from the floor-apartment answer. Compared by
// identity: share it as InfoApartmentPtr and compare the pointers.

#include "src/domain/models/flat_set.h"
#include "src/domain/models/realty_class.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tovak {

struct InfoApartment;
using InfoApartmentPtr = std::shared_ptr<const InfoApartment>;

struct InfoApartment {
  InfoApartment() = default;
  InfoApartment(const InfoApartment&) = delete;
  InfoApartment& operator=(const InfoApartment&) = delete;

  std::int64_t id = 0;
  bool is_active = false;
  std::int64_t number = 0;
  QString plan;
  std::optional<QString> plan_image;
  std::optional<QString> plan_image_450;
  QString hover;
  std::int64_t gp_roza = 0;
  std::int64_t image_width = 0;
  std::int64_t image_height = 0;
  std::int64_t count = 0;
  std::optional<std::int64_t> studio__min_price;
  std::optional<std::int64_t> room_1__min_price;
  std::optional<std::int64_t> room_2__min_price;
  std::optional<std::int64_t> room_3__min_price;
  std::optional<std::int64_t> room_4__min_price;
  std::int64_t studio__count = 0;
  std::int64_t room_1__count = 0;
  std::int64_t room_2__count = 0;
  std::int64_t room_3__count = 0;
  std::int64_t room_4__count = 0;
  std::vector<FlatSetPtr> flat_set;  // the floor's apartments, in answer order
  Class building_class = Class::COMFORT;
  std::int64_t total_floors = 0;
  double gp_pin_pos_x = 0;
  double gp_pin_pos_y = 0;
  double discount = 0;  // 0.0 when null or missing
  bool has_discount = false;
  nlohmann::json architectural_layout_id;  // as decoded; null when absent

  // The record of the answer's first element; later elements are ignored.
  //
  // An empty answer array raises IndexError as it is. Every other failure
  // (a value of the wrong kind in the floor or any of its apartments, an
  // unknown realty class, an article without a number, an answer that is no
  // array) is written to the log as its bare text, one line, and raised as
  // PlainError instead.
  static InfoApartmentPtr fromJson(const nlohmann::json& json);
  // The twenty-nine keys in order; `building_class` as its text.
  nlohmann::ordered_json toJson() const;
};

}  // namespace tovak
