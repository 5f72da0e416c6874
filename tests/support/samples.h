#pragma once

// Answers of the sales server as the records expect them, one file each, in
// tests/data/records.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace tovak::test {

inline std::string sampleText(const std::string& name) {
  std::ifstream file(std::string(TOVAK_RECORD_SAMPLES) + "/" + name);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline nlohmann::json sample(const std::string& name) { return nlohmann::json::parse(sampleText(name)); }

// A floor of the floors answer with every key of the right kind; its id is
// "SECTION-NUMBER" and its apartment count NUMBER + 3.
inline nlohmann::json floorJson(std::int64_t serverSection, int number) {
  return {{"id", std::to_string(serverSection) + "-" + std::to_string(number)},
          {"number", number},
          {"genplan", "https://sales.example.ru/genplan.svg"},
          {"genplan_png", nullptr},
          {"genplan_width", 1920},
          {"genplan_height", 1080},
          {"azimuth_rotation", 0},
          {"hover", ""},
          {"flat_count", number + 3},
          {"min_price", 5400000},
          {"max_sale_value", 14.5},
          {"building_title", "Дом на Товак"},
          {"building_name", "Корпус 1"},
          {"building_number", "1"}};
}

// A floor-apartment answer listing apartments (id, number) in this order;
// each apartment's article is "A-2-NUMBER".
inline std::string floorApartmentsAnswer(const std::vector<std::pair<std::int64_t, std::int64_t>>& flats) {
  nlohmann::json answer = sample("floor_apartments.json");
  const nlohmann::json model = answer[0]["flat_set"][0];
  answer[0]["flat_set"] = nlohmann::json::array();
  for (const auto& [id, number] : flats) {
    nlohmann::json flat = model;
    flat["id"] = id;
    flat["article"] = "A-2-" + std::to_string(number);
    answer[0]["flat_set"].push_back(flat);
  }
  return answer.dump();
}

}  // namespace tovak::test
