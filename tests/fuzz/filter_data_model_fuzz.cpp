/*
 * Feeds raw text to the filter parser and writes the resulting model back as JSON.
 */
#include "src/domain/models/filter_data_model.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tovak::fuzz::parseText(
      data, size, [](std::string_view text) { (void)tovak::filterDataModelFromJson(text)->toJson().dump(); });
}
