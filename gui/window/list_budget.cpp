// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/list_budget.h"

#include <algorithm>

// Turns free memory into a line count, planning with half of it and capping the result at the
// editor's bound.
std::uint64_t ListBudget::MaxLines(std::uint64_t availableBytes,
                                   std::uint64_t maxLines) {
  return std::min(availableBytes / 2 / kBytesPerLine, maxLines);
}

std::uint64_t ListBudget::MaxLines(std::uint64_t availableBytes,
                                   std::uint64_t maxLines,
                                   std::uint64_t heldBytes,
                                   std::uint64_t keptBytes) {
  const std::uint64_t half = availableBytes / 2 + heldBytes / 2;
  // Without this check the unsigned subtraction below would wrap to a huge line count.
  if (keptBytes >= half) {
    return 0;
  }
  return std::min((half - keptBytes) / kBytesPerLine, maxLines);
}
