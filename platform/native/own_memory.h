#pragma once

// A program's cap on its own memory, set before it does its work: past the
// cap an allocation fails (a drawing fails, or the program ends), and the
// program that started it goes on. Where the system allows, the program is
// also the first one stopped when memory runs short on the machine.

#include "native/build_kind.h"

#include <cstdint>
#include <string>

namespace tovak::native {

// Whether this build's programs can be capped at all: AddressSanitizer's
// shadow memory admits no data limit.
inline constexpr bool kOwnMemoryCanBeLimited = !kAddressSanitizer;

// Empty when the cap took; otherwise why not.
std::string limitOwnMemory(std::uint64_t bytes);

}  // namespace tovak::native
