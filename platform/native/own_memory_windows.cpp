#include "native/own_memory.h"

#include <windows.h>

namespace tovak::native {

std::string limitOwnMemory(std::uint64_t bytes) {
  // A job of its own whose limit covers the process's committed memory. The
  // handle stays open for the process's life: the job lives as long as it.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) return "CreateJobObject failed with " + std::to_string(GetLastError());
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION information{};
  information.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
  information.ProcessMemoryLimit = static_cast<SIZE_T>(bytes);
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &information, sizeof information))
    return "SetInformationJobObject failed with " + std::to_string(GetLastError());
  if (!AssignProcessToJobObject(job, GetCurrentProcess()))
    return "AssignProcessToJobObject failed with " + std::to_string(GetLastError());
  return {};
}

}  // namespace tovak::native
