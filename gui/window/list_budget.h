// SPDX-License-Identifier: GPL-3.0-or-later
// How many generated lines the list may take before a range is offered
// straight to a file instead.
#pragma once

#include <cstdint>

#include "core/platform/system_memory.h"
#include "core/sequence/sequence.h"
#include "gui/list/memo.h"

// What memory allows and what the editor holds, whichever is less.
// Measured (bench/window_ratio.py), the editor holds about 25 bytes a line
// once settled (text, line starts, row tables) and peaks near 29 while a
// list goes in; planning with 48 and half of the memory the machine has free
// leaves room for marked lines (tens of bytes each) and everything else.
//
// A list put aside for undo stays in memory and counts against the budget:
// the lists together (shown, put aside and new) take at most half of what
// would be free without them.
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

  // Memory planned for a list the editor holds: as many generated lines
  // would take, or three times its bytes where its lines are longer.
  static constexpr std::uint64_t PlannedBytes(std::uint64_t bytes,
                                              std::uint64_t lines) {
    const std::uint64_t byLines = lines * kBytesPerLine;
    const std::uint64_t byBytes = bytes * (kBytesPerLine / vantrel::kLineBytes);
    return byLines > byBytes ? byLines : byBytes;
  }
  // Lines a new list may take while the editor's lists plan heldBytes, of
  // which keptBytes stay in memory beside the new list (the rest is let go
  // first); availableBytes is free memory with all of them held.
  static std::uint64_t MaxLines(std::uint64_t availableBytes,
                                std::uint64_t maxLines, std::uint64_t heldBytes,
                                std::uint64_t keptBytes);
};

using vantrel::AvailableMemoryBytes;
