// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_budget.h"

#include <algorithm>

std::uint64_t ListBudget::MaxLines(std::uint64_t availableBytes,
                                   std::uint64_t maxLines) {
  // Both divisions round down: 1000 bytes available give 10 lines, fewer than 96 give none.
  return std::min(availableBytes / 2 / kBytesPerLine, maxLines);
}
