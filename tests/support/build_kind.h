#pragma once

// Whether this build runs under AddressSanitizer. Its code, the plan
// renderer's included, runs several times slower there, so a test that sizes
// work against a time limit takes it into account.

namespace tovak::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

}  // namespace tovak::test
