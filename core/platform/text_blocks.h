// SPDX-License-Identifier: GPL-3.0-or-later
// A list or a log as the user's programs save it, read a block at a time
// and handed on as UTF-8 (text_decoder.h): the one way vantrel-seq --check,
// --from and --verify and the window's check read a file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/platform/file_blocks.h"

namespace vantrel {

// ReadFileBlocks through a TextDecoder: `text` gets the file's text in
// pieces (none empty), until the end or until it returns false. Returns 0,
// or the errno of a failed open or read.
int ReadTextBlocks(const std::string& path,
                   const std::function<bool(std::string_view)>& text,
                   std::size_t blockBytes = kFileBlockBytes);

}  // namespace vantrel
