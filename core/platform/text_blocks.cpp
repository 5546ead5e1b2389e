// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/text_blocks.h"

#include "core/platform/text_decoder.h"

namespace vantrel {

// Passes each block through a decoder local to this call, so no held-back byte leaks from one file
// into the next.
int ReadTextBlocks(const std::string& path,
                   const std::function<bool(std::string_view)>& text,
                   std::size_t blockBytes) {
  TextDecoder decoder;
  bool going = true;
  const auto hand = [&](std::string_view piece) {
    if (going && !piece.empty()) {
      going = text(piece);
    }
    return going;
  };
  const int error = ReadFileBlocks(
      path, [&](std::string_view block) { return hand(decoder.Decode(block)); },
      blockBytes);
  // After a failed read or a refusal, bytes still held back are dropped.
  if (error == 0 && going) {
    hand(decoder.Finish());
  }
  return error;
}

}  // namespace vantrel
