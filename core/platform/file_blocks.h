// SPDX-License-Identifier: GPL-3.0-or-later
// A file named by the user, or standard input for "-", read a block at a
// time: its length costs no memory. Every reader of a list or a log goes
// through here, so that they open, retry and fail alike.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vantrel {

// Large enough that the system calls vanish next to the checking.
inline constexpr std::size_t kFileBlockBytes = std::size_t{1} << 20;

// Hands each block of path (a UTF-8 name; "-": standard input, as bytes) to
// `block` in order, until the end or until `block` returns false. A read
// interrupted by a signal is taken up again. Returns 0, or the errno of a
// failed open or read.
int ReadFileBlocks(const std::string& path,
                   const std::function<bool(std::string_view)>& block,
                   std::size_t blockBytes = kFileBlockBytes);

}  // namespace vantrel
