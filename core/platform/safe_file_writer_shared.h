// SPDX-License-Identifier: GPL-3.0-or-later
// What the POSIX and the Windows SafeFileWriter share: the names they work
// with and the way a creation failure is told. Only the writer's own files
// include this.
#pragma once

#include <filesystem>
#include <string>

#ifdef _WIN32
#include "core/platform/windows_api.h"
#else
#include <cerrno>
#endif

namespace vantrel::safe_writer {

// The system's own error code: errno on POSIX, GetLastError() on Windows,
// and the one an empty name fails with, as opening it would.
#ifdef _WIN32
using SystemError = DWORD;
inline constexpr SystemError kNoSuchPath = ERROR_PATH_NOT_FOUND;
#else
using SystemError = int;
inline constexpr SystemError kNoSuchPath = ENOENT;
#endif

// The system's description of an error as UTF-8, as the system words it.
// Each system's part defines it.
std::string SystemText(SystemError error);

// Throws FileCreateError for fullPath with the system's description, less
// its trailing spaces, control characters and periods.
[[noreturn]] void FailCreate(const std::string& fullPath, SystemError error);

// A path from UTF-8 text and back, the same on every system.
std::filesystem::path FromUtf8(const std::string& text);
std::string ToUtf8(const std::filesystem::path& path);

// The chosen name made into a full path, as messages show it.
std::string FullPathOf(const std::string& path);

// Follows a chain of symbolic links on the last component, so that saving
// through a link rewrites the file it points to and keeps the link itself.
std::filesystem::path ResolveLinks(std::filesystem::path path);

// A name for the new file in target's folder that no other save is likely
// to pick at the same moment.
std::filesystem::path TempNameBeside(const std::filesystem::path& target);

}  // namespace vantrel::safe_writer
