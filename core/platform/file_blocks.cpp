// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/file_blocks.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/platform/open_file.h"

namespace vantrel {

int ReadFileBlocks(const std::string& path,
                   const std::function<bool(std::string_view)>& block,
                   std::size_t blockBytes) {
  const bool standardInput = path == "-";
  errno = 0;
  std::FILE* file =
      standardInput ? BinaryStandardInput() : OpenForReading(path);
  if (file == nullptr) {
    return errno != 0 ? errno : EIO;
  }
  const auto buffer = std::make_unique<char[]>(blockBytes);
  int error = 0;
  for (;;) {
    errno = 0;
    const std::size_t got = std::fread(buffer.get(), 1, blockBytes, file);
    // What block does may change errno.
    const int readError = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
    if (got > 0 && !block(std::string_view(buffer.get(), got))) {
      break;
    }
    if (got == blockBytes) {
      continue;
    }
    if (readError == EINTR) {
      std::clearerr(file);
      continue;
    }
    error = readError;
    break;
  }
  if (!standardInput) {
    std::fclose(file);
  }
  return error;
}

}  // namespace vantrel
