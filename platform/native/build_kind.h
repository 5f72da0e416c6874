#pragma once

// What kind of build this is, where code must know it: a program built with
// AddressSanitizer (./scripts/test --sanitize) runs several times slower and
// reserves terabytes of address space for its shadow memory.

namespace tovak::native {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace tovak::native
