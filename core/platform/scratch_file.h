// SPDX-License-Identifier: GPL-3.0-or-later
// A nameless file for a check to put aside what it cannot keep in memory,
// gone when it is closed or the program ends.
#pragma once

#include <cstdio>

namespace vantrel {

// Open for binary writing and reading; nullptr with errno set when no such
// file can be made. The caller closes it.
std::FILE* OpenScratchFile();

}  // namespace vantrel
