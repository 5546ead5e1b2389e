// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's words for the user, on standard output or standard error. A
// Windows console shows narrow text in its own code page (850 in Brazil),
// so Portuguese written as UTF-8 came out as "cÃ³digo": there the text goes
// to the console as UTF-16. Files and pipes get the UTF-8 bytes as they
// are, on every system.
#pragma once

#include <cstdio>

namespace vantrel::cli {

// As std::fprintf: the characters written, or a negative number on failure.
[[gnu::format(printf, 2, 3)]] int Printf(std::FILE* stream, const char* format,
                                         ...);

}  // namespace vantrel::cli
