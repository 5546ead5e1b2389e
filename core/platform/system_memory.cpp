// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/system_memory.h"

#include <algorithm>

#ifdef _WIN32
#include "core/platform/windows_api.h"
#else
#include <fstream>
#include <sstream>
#include <string>
#endif

namespace vantrel {

#ifdef _WIN32

std::optional<std::uint64_t> AvailableMemoryBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) {
    return std::nullopt;
  }
  // A 32-bit process cannot use more than its own address space.
  return std::min<std::uint64_t>(status.ullAvailPhys, status.ullAvailVirtual);
}

#else

std::optional<std::uint64_t> AvailableMemoryBytes() {
  // "MemAvailable:    8123456 kB"; older kernels lack the line.
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    std::istringstream fields(line);
    std::string key;
    std::uint64_t kib = 0;
    if (fields >> key >> kib && key == "MemAvailable:") {
      return kib * 1024;
    }
  }
  return std::nullopt;
}

#endif

}  // namespace vantrel
