// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/scratch_file.h"

#include <cerrno>

#ifdef _WIN32
#include "core/platform/windows_api.h"
#endif

namespace vantrel {

std::FILE* OpenScratchFile() {
#ifdef _WIN32
  // The C runtime's tmpfile makes its file in the root of the drive, which
  // a user without administrator rights may not write.
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH ||
      ::GetTempFileNameW(folder, L"vsq", 0, name) == 0) {
    errno = EACCES;
    return nullptr;
  }
  // 'D': the system removes the file once it is closed.
  std::FILE* file = _wfopen(name, L"w+bD");
  if (file == nullptr) {
    ::DeleteFileW(name);
  }
  return file;
#else
  return std::tmpfile();
#endif
}

}  // namespace vantrel
