// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/register/series_span.h"

namespace vantrel {

std::uint64_t SeriesSpan::Count() const {
  std::uint64_t count = NumberRun{first, last}.Count();
  for (const NumberRun& gap : between) {
    count -= gap.Count();
  }
  return count;
}

std::optional<SeriesSpan> SpanOf(const std::vector<NumberRange>& given) {
  if (given.empty()) {
    return std::nullopt;
  }
  SeriesSpan span;
  span.first = given.front().first;
  span.last = given.back().last;
  for (std::size_t i = 1; i < given.size(); ++i) {
    span.between.push_back({given[i - 1].last + 1, given[i].first - 1});
  }
  return span;
}

}  // namespace vantrel
