// SPDX-License-Identifier: GPL-3.0-or-later
// A log read from a file, or from standard input, a block at a time: its
// length costs no memory.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vantrel {

// Hands each block of the file (of standard input for "-") to `block` in
// order. Returns empty when the whole file was read, or the system's reason
// why it could not be opened or read on.
std::string ReadLogBlocks(const std::string& path,
                          const std::function<void(std::string_view)>& block);

}  // namespace vantrel
