// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/verify/log_reader.h"

#include <cerrno>
#include <cstring>
#include <memory>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "core/platform/windows_api.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vantrel {

namespace {

// Large enough that the system calls vanish next to the checking.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

#ifdef _WIN32
// Binary mode keeps the C runtime from turning CR LF into LF and from taking a Ctrl-Z byte as the
// end of the log.
int OpenLog(const std::string& path) {
  // Names arrive as UTF-8; the narrow _open would read them in the ANSI
  // code page.
  return _wopen(WideFromUtf8(path).c_str(), _O_RDONLY | _O_BINARY);
}
int ReadSome(int fd, char* buffer) {
  return _read(fd, buffer, static_cast<unsigned>(kBlockBytes));
}
void CloseLog(int fd) { _close(fd); }
#else
int OpenLog(const std::string& path) {
  // O_CLOEXEC keeps the descriptor from leaking into a program started by this process.
  return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}
ssize_t ReadSome(int fd, char* buffer) { return read(fd, buffer, kBlockBytes); }
void CloseLog(int fd) { close(fd); }
#endif

}  // namespace

// One buffer serves every read, so the view handed to `block` holds only during that call. Blocks
// delivered before a read error stay delivered: the caller has to look at the returned text.
std::string ReadLogBlocks(const std::string& path,
                          const std::function<void(std::string_view)>& block) {
  const bool standardInput = path == "-";
  int fd = 0;
  if (standardInput) {
#ifdef _WIN32
    _setmode(0, _O_BINARY);
#endif
  } else {
    fd = OpenLog(path);
    if (fd < 0) {
      return std::strerror(errno);
    }
  }
  const auto buffer = std::make_unique<char[]>(kBlockBytes);
  std::string error;
  for (;;) {
    const auto got = ReadSome(fd, buffer.get());
    if (got < 0) {
      // A signal interrupted the read before any byte came; nothing is lost by asking again.
      if (errno == EINTR) {
        continue;
      }
      error = std::strerror(errno);
      // Leaves the loop instead of returning, so that the descriptor is still closed below.
      break;
    }
    if (got == 0) {
      break;
    }
    block(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
  }
  // Standard input was not opened here, so it stays open.
  if (!standardInput) {
    CloseLog(fd);
  }
  return error;
}

}  // namespace vantrel
