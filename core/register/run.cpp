// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/register/run.h"

#include <algorithm>

namespace vantrel {

std::vector<NumberRange> JoinedRanges(std::vector<NumberRange> ranges) {
  std::sort(ranges.begin(), ranges.end(),
            [](const NumberRange& a, const NumberRange& b) {
              return a.first < b.first;
            });
  std::vector<NumberRange> joined;
  for (const NumberRange& range : ranges) {
    if (!joined.empty() &&
        std::int64_t{range.first} <= std::int64_t{joined.back().last} + 1) {
      joined.back().last = std::max(joined.back().last, range.last);
    } else {
      joined.push_back(range);
    }
  }
  return joined;
}

}  // namespace vantrel
