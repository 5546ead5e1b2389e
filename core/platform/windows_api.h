// SPDX-License-Identifier: GPL-3.0-or-later
// <windows.h> the way every part of the program wants it: without the min
// and max macros (libstdc++ may have defined NOMINMAX already) and without
// the seldom-used APIs; and the two conversions between the system's UTF-16
// and the UTF-8 the program keeps its text in. Includes nothing elsewhere.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace vantrel {

// Malformed input becomes U+FFFD rather than failing: these texts are names
// and messages to show, not data to keep.
inline std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) {
    return {};
  }
  const auto length = static_cast<int>(text.size());
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length,
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size,
                          nullptr, nullptr);
  }
  return out;
}

inline std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  const auto length = static_cast<int>(text.size());
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), size);
  }
  return out;
}

}  // namespace vantrel
#endif
