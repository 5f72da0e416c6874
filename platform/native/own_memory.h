#pragma once

// A program's cap on its own memory, set before it does its work: past the
// cap an allocation fails (a drawing fails, or the program ends), and the
// program that started it goes on. Where the system allows, the program is
// also the first one stopped when memory runs short on the machine.

#include <cstdint>
#include <string>

namespace tovak::native {

// Whether this build's programs can be capped at all: AddressSanitizer
// reserves terabytes of shadow memory, which no data limit admits.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kOwnMemoryCanBeLimited = false;
#else
inline constexpr bool kOwnMemoryCanBeLimited = true;
#endif

// Empty when the cap took; otherwise why not.
std::string limitOwnMemory(std::uint64_t bytes);

}  // namespace tovak::native
