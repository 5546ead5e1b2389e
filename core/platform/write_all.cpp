// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/write_all.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "core/platform/safe_file_writer_shared.h"

#ifdef _WIN32
#include "core/platform/windows_api.h"

#include <io.h>
#else
#include <unistd.h>
#endif

namespace vantrel {

namespace {

constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

}  // namespace

std::string LastWriteFailureReason() {
  return safe_writer::WriteFailureReason(safe_writer::LastError());
}

bool CStreamReaderGone(std::FILE* stream) {
#ifdef _WIN32
  if (errno == EPIPE) {
    return true;
  }
  const auto handle =
      reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  return handle != INVALID_HANDLE_VALUE &&
         ::GetFileType(handle) == FILE_TYPE_PIPE;
#else
  (void)stream;
  return errno == EPIPE;
#endif
}

#ifdef _WIN32

WriteOutcome WriteAll(NativeFile file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min(bytes.size(), kMaxChunk));
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
      switch (::GetLastError()) {
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED:
          return WriteOutcome::kReaderGone;
        default:
          return WriteOutcome::kFailed;
      }
    }
    if (written == 0) {
      return WriteOutcome::kFailed;
    }
    bytes.remove_prefix(written);
  }
  return WriteOutcome::kDone;
}

NativeFile StandardOutput() { return ::GetStdHandle(STD_OUTPUT_HANDLE); }

#else

WriteOutcome WriteAll(NativeFile file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n =
        ::write(file, bytes.data(), std::min(bytes.size(), kMaxChunk));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && errno == EPIPE) {
      return WriteOutcome::kReaderGone;
    }
    if (n <= 0) {
      return WriteOutcome::kFailed;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return WriteOutcome::kDone;
}

NativeFile StandardOutput() { return STDOUT_FILENO; }

#endif

}  // namespace vantrel
