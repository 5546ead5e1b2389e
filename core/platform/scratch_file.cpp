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
  if (length == 0 || length > MAX_PATH) {
    errno = EACCES;
    return nullptr;
  }
  // A name made by another program at the same moment can be taken between
  // its making and its opening: a few tries, each with a new name.
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (::GetTempFileNameW(folder, L"vsq", 0, name) == 0) {
      continue;
    }
    // 'D': the system removes the file once it is closed.
    if (std::FILE* file = _wfopen(name, L"w+bD")) {
      return file;
    }
    ::DeleteFileW(name);
  }
  errno = EACCES;
  return nullptr;
#else
  return std::tmpfile();
#endif
}

}  // namespace vantrel
