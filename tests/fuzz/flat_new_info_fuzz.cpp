/*
 * Decodes the bytes as JSON, then compares, hashes and writes out the record parsed from it.
 */
#include "src/domain/models/flat_new_info.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tovak::fuzz::parseDecoded(
      data, size, [](const nlohmann::json& answer) { tovak::fuzz::exercise(tovak::FlatNewInfo::fromJson(answer)); });
}
