// SPDX-License-Identifier: GPL-3.0-or-later
// What a check of scans against a series covers: every number the series
// gave out. The command line's --verify --series and the window's
// "Conferir leituras..." both check this span.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/register/run.h"
#include "core/verify/scan_verifier.h"

namespace vantrel {

struct SeriesSpan {
  // The lowest to the highest number given out...
  std::int32_t first = 0;
  std::int32_t last = 0;
  // ...less the numbers between its runs that no run took: read, they
  // are outside the span; never read, they are not missing
  // (ScanVerifier::LeaveOut).
  std::vector<NumberRun> between;
  // How many numbers the series gave out.
  std::uint64_t Count() const;
};

// The span of `given` (Register::GivenOut: ascending, disjoint); nothing
// for a series that gave out no number.
std::optional<SeriesSpan> SpanOf(const std::vector<NumberRange>& given);

}  // namespace vantrel
