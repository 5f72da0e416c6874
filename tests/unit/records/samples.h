#pragma once

// Answers of the sales server as the records expect them, one file each, in
// tests/data/records.

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <string>

namespace tovak::test {

inline std::string sampleText(const std::string& name) {
  std::ifstream file(std::string(TOVAK_RECORD_SAMPLES) + "/" + name);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline nlohmann::json sample(const std::string& name) { return nlohmann::json::parse(sampleText(name)); }

}  // namespace tovak::test
