// SPDX-License-Identifier: GPL-3.0-or-later
// A run of a series as the register keeps it: the numbers it wrote (as
// ranges, so a billion numbers are one), what it was, where it went, who
// made it, when, and how it ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel {

// first..last, both included.
struct NumberRange {
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::uint64_t Count() const {
    return static_cast<std::uint64_t>(std::int64_t{last} - first + 1);
  }
  friend bool operator==(const NumberRange&, const NumberRange&) = default;
};

// Ranges sorted, with overlapping and touching ones joined.
std::vector<NumberRange> JoinedRanges(std::vector<NumberRange> ranges);

enum class RunKind { kList, kLabels, kPrint, kReprint };

enum class RunOutcome { kDone, kFailed, kUnfinished };

// What the job says about itself when it takes its numbers.
struct RunInfo {
  RunKind kind = RunKind::kList;
  std::string destination;  // the file, or the printer and its queue
  std::string workstation;
  std::string user;
};

struct RunRecord {
  std::int64_t id = 0;
  std::string series;
  std::vector<NumberRange> numbers;  // ascending, disjoint
  RunInfo info;
  std::int64_t when = 0;  // seconds since 1970-01-01 UTC
  RunOutcome outcome = RunOutcome::kUnfinished;
  std::string reason;  // kFailed: why
};

}  // namespace vantrel
