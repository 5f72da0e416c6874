#pragma once

// What every record fuzz target checks: whatever the bytes, the parser either
// gives a record or raises one of the record errors. Anything else (another
// exception, a sanitizer report, a crash) ends the run as a finding. A record
// that was given is also compared, hashed and written out, as callers do.

#include "src/domain/models/json_errors.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tovak::fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Runs `parse` on the input as text (for the parsers that take JSON text).
template <typename Parse>
int parseText(const std::uint8_t* data, std::size_t size, Parse parse) {
  try {
    parse(text(data, size));
  } catch (const RecordError&) {
  } catch (const PlainError&) {
  }
  return 0;
}

// Runs `parse` on the input decoded as the HTTP client decodes an answer (for
// the parsers that take decoded JSON); input the client cannot decode never
// reaches a parser.
template <typename Parse>
int parseDecoded(const std::uint8_t* data, std::size_t size, Parse parse) {
  nlohmann::json answer;
  try {
    answer = nlohmann::json::parse(text(data, size));
  } catch (const nlohmann::json::exception&) {
    return 0;
  }
  try {
    parse(answer);
  } catch (const RecordError&) {
  } catch (const PlainError&) {
  }
  return 0;
}

// Uses a value-equality record the way callers do.
template <typename Record>
void exercise(const Record& record) {
  const Record copy = record;
  if (!(copy == record) || qHash(copy) != qHash(record)) __builtin_trap();
  (void)record.toJson().dump();
}

}  // namespace tovak::fuzz
