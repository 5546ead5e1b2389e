// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/open_file.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "core/platform/windows_api.h"
#endif

namespace vantrel {

std::FILE* OpenForReading(const std::string& path) {
#ifdef _WIN32
  return _wfopen(WideFromUtf8(path).c_str(), L"rb");
#else
  return std::fopen(path.c_str(), "rb");
#endif
}

std::FILE* BinaryStandardInput() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  return stdin;
}

}  // namespace vantrel
