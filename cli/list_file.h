// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a list file, one at a time and in constant memory, whatever
// the length of the file and of its lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/sequence/line_check.h"

namespace vantrel::cli {

// Told each line's number (from 1), its verdict and, for a valid line, its
// 14 digits (only valid during the call). Returns false to stop reading.
using ListLineHandler = std::function<bool(
    std::uint64_t line, const LineCheck& check, std::string_view digits)>;

// Reads path ("-": standard input) a block at a time, as text (a byte order
// mark dropped, UTF-16 turned into UTF-8). Lines end in CR LF,
// LF or a lone CR; the last one may have no line end, and an empty file has
// no lines. Returns 0, or the errno of a failed open or read.
int ReadListLines(const std::string& path, const ListLineHandler& handler);

}  // namespace vantrel::cli
