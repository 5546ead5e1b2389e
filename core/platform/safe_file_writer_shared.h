// SPDX-License-Identifier: GPL-3.0-or-later
// What the POSIX and the Windows SafeFileWriter share: the names they work
// with and the way a creation failure is told. Only the writer's own files
// include this, and WriteAll's, for the reason a write failed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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

// The error of the system call that has just failed: errno on POSIX,
// GetLastError() on Windows. Each system's part defines it.
SystemError LastError();

// The system's description of error as the reason a write failed, trimmed
// as in messages; empty for no error.
std::string WriteFailureReason(SystemError error);

// A name for a new file that can only be ours: the prefix, the process's
// id, and random letters that no other save is likely to pick at the same
// moment, as in ".vantrel-save-1234-k3x9qa".
std::string TempName(unsigned long processId);

// A name for the copy of a file's old content kept while the file is
// written in place, as in ".vantrel-anterior-1234-k3x9qa". Unlike TempName's,
// no later save removes it: after a killed save it may be the only copy.
std::string OldContentName(unsigned long processId);

// Saves as they go on a file system that has no unnamed files (on Linux:
// no O_TMPFILE), so that tests reach that path on any file system.
void SetUnnamedFilesRefused(bool refused);
bool UnnamedFilesRefused();

// The process id in a name TempName made, or 0 for any other name.
unsigned long TempNameOwner(std::string_view name);

}  // namespace vantrel::safe_writer
