/*
 * Decodes the input as JSON first, then copies, compares, hashes and serialises the parsed record.
 */
#include "src/domain/models/newflatinfo.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tovak::fuzz::parseDecoded(
      data, size, [](const nlohmann::json& answer) { tovak::fuzz::exercise(tovak::Newflatinfo::fromJson(answer)); });
}
