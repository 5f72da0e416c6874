/*
 * Parses a decoded answer into floors and checks that each one copies, hashes and compares
 * consistently and survives a trip through JSON text unchanged.
 */
#include "src/domain/models/floorinfo.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tovak::fuzz::parseDecoded(data, size, [](const nlohmann::json& answer) {
    for (const tovak::Floorinfo& floor : tovak::infolistFloorsJson(answer)) {
      tovak::fuzz::exercise(floor);
      // What toJson writes reads back as an equal floor.
      if (!(tovak::Floorinfo::fromJson(nlohmann::json::parse(floor.toJson().dump())) == floor)) __builtin_trap();
    }
  });
}
