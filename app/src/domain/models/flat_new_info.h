#pragma once

// The full description of one apartment: the one-apartment answer and each
// element of the apartment-list answers.

#include "src/domain/models/json_reader.h"
#include "src/domain/models/project_group.h"
#include "src/domain/models/window_view.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tovak {

// Members compare by value, except the list `room_type`, which compares by
// identity: records parsed from separate answers never share it.
struct FlatNewInfo {
  std::int64_t id = 0;  // the apartment's identifier
  QString project;
  QString project_commercial;
  QString project_commercial_short_name;
  QString project_slug;
  ProjectGroup project_group;
  QString building;
  QString building_number;
  bool building_realized = false;
  QString building_stage_rve_date;
  bool start_sales = false;
  QString stage;
  QString stage_key_transfer_date;
  QString section_number;
  QString floor;  // the apartment's floor
  QString floor_hover;
  QString floor_plan;
  nlohmann::json floor_plan_png;  // as decoded; null when absent
  std::int64_t floor_plan_width = 0;
  std::int64_t floor_plan_height = 0;
  std::int64_t max_floor = 0;
  QString article;
  std::int64_t status = 0;
  QString realty_class;   // kept as text, not as a Class
  std::int64_t room = 0;  // the number of rooms
  QString room_name;
  std::int64_t number_on_floor = 0;
  std::shared_ptr<const std::vector<nlohmann::json>> room_type;  // as decoded; null or missing: empty
  bool studio = false;
  bool patio = false;
  bool euro = false;
  bool mezzanine_apartment = false;
  QString big_layout;  // the address of the layout plan drawing
  QString big_layout_png;
  QString big_layout_jpg;
  QString mini_floor_plan;
  QString mini_floor_plan_png;
  QString furniture_layout;
  QString furniture_layout_png;
  nlohmann::json design_layout;      // as decoded; null when absent
  nlohmann::json design_layout_png;  // as decoded; null when absent
  bool ignore_update = false;
  QString first_name;
  QString patronymic_name;
  QString last_name;
  double area = 0;  // square metres
  bool increased_ceiling_height = false;
  double ceiling_height = 0;
  std::int64_t price = 0;
  std::int64_t actual_price = 0;  // the current price
  std::int64_t ppm = 0;
  std::int64_t actual_ppm = 0;  // the current price per square metre
  double sale_value = 0;
  std::int64_t number = 0;
  bool design = false;
  bool has_free_design = false;
  bool whitebox = false;
  bool has_balcony = false;
  bool has_dressing_room = false;
  bool has_terrace = false;
  bool is_two_level = false;
  bool two_bathrooms = false;
  bool two_windows_room = false;
  bool bathroom_window = false;
  bool view_apartment = false;
  bool master_bedroom = false;
  bool hightflat = false;
  bool view_apartment_water = false;
  bool view_apartment_forest_park = false;
  bool view_apartment_boulevard = false;
  bool view_apartment_courtyard = false;
  bool promo_rent = false;
  std::int64_t promo_rent_amount = 0;
  std::optional<double> rshb;
  std::int64_t mortgage_min_payment = 0;
  QString mindbox_offer_id;
  QString hover;
  QString hover_second_floor;
  std::optional<WindowView> window_view;
  QString type;
  std::int64_t daily_count_views = 0;
  QString flatsplan_type;

  // Reads the eighty-two keys in the order above; the first wrong value
  // raises JsonTypeError.
  static FlatNewInfo fromJson(const nlohmann::json& json, const JsonLocation& location = {});
  // The keys in order; `room_type` as the elements' text forms,
  // `window_view` as null when absent.
  nlohmann::ordered_json toJson() const;

  bool operator==(const FlatNewInfo& other) const;
};

std::size_t qHash(const FlatNewInfo& flat, std::size_t seed = 0);

}  // namespace tovak
