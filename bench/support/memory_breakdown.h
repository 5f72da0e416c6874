#pragma once

// Where a process's resident memory lies, as far as it can be told from
// inside: mapped files (libraries, fonts) by file, anonymous memory, and of
// the allocator's heap what is in use and what it keeps free.

#include <QString>
#include <QStringList>

namespace tovak::bench {

struct MemoryBreakdown {
  double filesMb = 0;       // resident pages of mapped files
  QStringList largestFiles; // "name 12.3 MB", largest first
  double anonymousMb = 0;   // resident pages of no file (heap, stacks, pixels)
  double heapInUseMb = 0;   // the allocator's blocks given out (mmapped ones included)
  double heapFreeMb = 0;    // what it holds free and has not given back
};

MemoryBreakdown memoryBreakdown(int largestFiles = 6);

}  // namespace tovak::bench
