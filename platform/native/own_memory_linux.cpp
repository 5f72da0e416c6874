#include "native/own_memory.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tovak::native {

std::string limitOwnMemory(std::uint64_t bytes) {
  // The data limit covers the heap and private anonymous mappings, where a
  // drawing's pictures and filter results live, and not the program's code
  // and fonts, which the system shares and can drop.
  // The kernel's out-of-memory killer takes this process before any other.
  if (std::FILE* adjust = std::fopen("/proc/self/oom_score_adj", "w")) {
    std::fputs("1000", adjust);
    std::fclose(adjust);
  }
  if (!kOwnMemoryCanBeLimited) return "not in a build with AddressSanitizer";
  const rlimit limit{bytes, bytes};
  if (::setrlimit(RLIMIT_DATA, &limit) != 0) return std::string("setrlimit: ") + std::strerror(errno);
  return {};
}

}  // namespace tovak::native
