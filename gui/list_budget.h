// SPDX-License-Identifier: GPL-3.0-or-later
// How many generated lines the list may take before a range is offered
// straight to a file instead.
#pragma once

#include <cstdint>

#include "memo.h"
#include "sequence.h"
#include "system_memory.h"

// What memory allows and what the editor holds, whichever is less.
// Measured (bench/window_ratio.py), the editor holds about 36 bytes a line
// once settled and peaks near 39 while a list goes in; planning with 48 and
// half of the memory the machine has free leaves room for everything else.
struct ListBudget {
  static constexpr std::uint64_t kBytesPerLine = 48;

  // Generated lines that fit an editor bound of maxBytes.
  static constexpr std::uint64_t EditorLines(std::uint64_t maxBytes) {
    return maxBytes / vantrel::kLineBytes;
  }
  // maxLines: what the editor holds, unless a test puts its own.
  static std::uint64_t MaxLines(
      std::uint64_t availableBytes,
      std::uint64_t maxLines = EditorLines(TMemo::kMaxBytes));
};

using vantrel::AvailableMemoryBytes;
