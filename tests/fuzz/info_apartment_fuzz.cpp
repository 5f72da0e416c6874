/*
 * Parses decoded JSON into an apartment record and writes it out, without comparing or hashing.
 */
#include "src/domain/models/info_apartment.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tovak::fuzz::parseDecoded(
      data, size, [](const nlohmann::json& answer) { (void)tovak::InfoApartment::fromJson(answer)->toJson().dump(); });
}
