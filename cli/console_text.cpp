// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console_text.h"

#include <cstdarg>

#ifdef _WIN32
#include <io.h>

#include <string>

#include "core/platform/windows_api.h"
#endif

namespace vantrel::cli {

namespace {

#ifdef _WIN32
// The console behind the stream, or nothing when it is a file or a pipe.
HANDLE ConsoleOf(std::FILE* stream) {
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  if (handle == -1) {
    return nullptr;
  }
  DWORD mode = 0;
  auto* native = reinterpret_cast<HANDLE>(handle);
  return ::GetConsoleMode(native, &mode) ? native : nullptr;
}

int WriteToConsole(HANDLE console, std::FILE* stream, const char* format,
                   va_list args) {
  va_list measure;
  va_copy(measure, args);
  const int size = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (size < 0) {
    return size;
  }
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(size));
  // What the stream holds goes first, so the order stays as written.
  std::fflush(stream);
  const std::wstring wide = WideFromUtf8(text);
  DWORD written = 0;
  if (!::WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()),
                       &written, nullptr)) {
    return -1;
  }
  return size;
}
#endif

}  // namespace

int Printf(std::FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = 0;
#ifdef _WIN32
  if (HANDLE console = ConsoleOf(stream)) {
    result = WriteToConsole(console, stream, format, args);
    va_end(args);
    return result;
  }
#endif
  result = std::vfprintf(stream, format, args);
  va_end(args);
  return result;
}

}  // namespace vantrel::cli
