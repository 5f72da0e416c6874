#pragma once

// One apartment of a floor in the floor-apartment answer. Compared by
// identity: share it as FlatSetPtr and compare the pointers.

#include "src/domain/models/json_reader.h"
#include "src/domain/models/realty_class.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>

namespace tovak {

struct FlatSet;
using FlatSetPtr = std::shared_ptr<const FlatSet>;

struct FlatSet {
  FlatSet() = default;
  FlatSet(const FlatSet&) = delete;
  FlatSet& operator=(const FlatSet&) = delete;

  std::int64_t id = 0;  // opens the apartment's card
  QString article;      // "A-2-15": house part 2, apartment number 15
  std::int64_t room = 0;
  double area = 0;
  std::int64_t price = 0;
  std::int64_t actual_price = 0;
  std::int64_t ppm = 0;
  std::int64_t actual_ppm = 0;
  std::optional<QString> small_layout;
  QString big_layout;
  QString hover;
  bool is_two_floor_flat = false;
  std::int64_t number = 0;  // from the article, not a key of its own: the apartment's lamp
  bool design = false;
  bool whitebox = false;
  std::int64_t furnishing = 0;
  Class realty_class = Class::COMFORT;
  bool balcony = false;
  bool master_bedroom = false;
  bool two_bathrooms = false;
  bool two_windows_room = false;
  bool bathroom_window = false;
  bool storage_dressing_room = false;
  bool terrace = false;
  bool hightflat = false;
  bool increased_ceiling_height = false;
  bool studio = false;
  bool euro = false;
  bool view_apartment = false;
  std::int64_t smart_flat = 0;
  std::int64_t payment = 0;
  bool status = false;
  double discount = 0;
  bool has_discount = false;

  // Reads the keys in the order above, `article` again in the place of
  // `number`. The first wrong value raises (JsonTypeError; NullCheckError for
  // the realty class; IndexError or JsonFormatError for the article's number).
  static FlatSetPtr fromJson(const nlohmann::json& json, const JsonLocation& location = {});
  // The thirty-four keys in order, `number` with its derived value.
  nlohmann::ordered_json toJson() const;
};

}  // namespace tovak
