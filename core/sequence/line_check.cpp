// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sequence/line_check.h"

namespace vantrel {

LineCheck LineChecker::Finish() {
  LineCheck check;
  check.length = length_;
  // Positions are 1-based, so 0 means no non-digit was seen.
  if (firstNonDigit_ != 0) {
    check.problem = LineProblem::kNonDigit;
    check.position = firstNonDigit_;
  } else if (length_ != 14) {
    check.problem = LineProblem::kLength;
  } else if (const char expected = static_cast<char>('0' + sum_ % 10);
             expected != last_) {
    // For 00000000000050 the 13th digit gives 3 * 5 = 15, so '5' is expected and '0' found.
    check.problem = LineProblem::kCheckDigit;
    check.found = last_;
    check.expected = expected;
  }
  *this = LineChecker();
  // The checker is already reset; check keeps the verdict.
  return check;
}

LineCheck CheckLine(std::string_view line) {
  LineChecker checker;
  checker.Feed(line);
  return checker.Finish();
}

}  // namespace vantrel
