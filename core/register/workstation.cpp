// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/register/workstation.h"

#ifdef _WIN32
#include "core/platform/windows_api.h"
#else
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace vantrel {

#ifdef _WIN32

// GetComputerNameW rewrites size to the length without the terminator, so {name, size} covers
// exactly the name; the + 1 makes room for that terminator.
std::string WorkstationName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &size) ? Utf8FromWide({name, size})
                                       : std::string();
}

std::string UserName() {
  const wchar_t* name = _wgetenv(L"USERNAME");
  return name == nullptr ? std::string() : Utf8FromWide(name);
}

#else

std::string WorkstationName() {
  char name[256] = {};
  // A truncated name may come back unterminated; the zeroed array and the byte held back keep it a
  // C string.
  if (gethostname(name, sizeof name - 1) != 0) {
    return {};
  }
  return name;
}

std::string UserName() {
  // The effective user's passwd entry wins; USER is read only without one.
  if (const passwd* entry = getpwuid(geteuid()); entry != nullptr) {
    return entry->pw_name;
  }
  const char* name = std::getenv("USER");
  return name == nullptr ? std::string() : std::string(name);
}

#endif

}  // namespace vantrel
