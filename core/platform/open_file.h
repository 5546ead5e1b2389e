// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a file by the name the user gave, for reading its bytes as they
// are. Names travel through the program as UTF-8; on Windows the narrow
// fopen would read them in the ANSI code page and miss any file whose name
// that code page cannot spell.
#pragma once

#include <cstdio>
#include <string>

namespace vantrel {

// fopen(path, "rb") for a UTF-8 path; nullptr with errno set when the file
// cannot be opened. The caller closes it.
std::FILE* OpenForReading(const std::string& path);

// Standard input, read as bytes: on Windows it would otherwise turn CR LF
// into LF and stop at a Ctrl+Z.
std::FILE* BinaryStandardInput();

}  // namespace vantrel
