// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/register/list_numbers.h"

#include <string>

#include "core/register/register_error.h"
#include "core/sequence/line_check.h"
#include "core/sequence/line_splitter.h"
#include "core/sequence/sequence.h"

namespace vantrel {

std::vector<NumberRange> ListNumbers(
    std::string_view text, const std::function<bool(std::uint64_t)>& keep) {
  std::vector<NumberRange> ranges;
  std::uint64_t index = 0;
  SplitLines(text, [&](std::string_view line) {
    if (!IsSequenceLine(line)) {
      return true;
    }
    if (keep && !keep(index++)) {
      return true;
    }
    // The value is the 13 digits before the check digit.
    std::int64_t value = 0;
    for (const char c : line.substr(0, kLineChars - 1)) {
      value = value * 10 + (c - '0');
    }
    if (value > kMaxValue) {
      throw RegisterError("a linha " + std::string(line) + " tem o número " +
                          std::to_string(value) +
                          ", que nenhuma série registra (" + ValueRangeText() +
                          ")");
    }
    const auto number = static_cast<std::int32_t>(value);
    // Runs in order grow the last range: a list of a million numbers in
    // order holds one range here, not a million.
    if (!ranges.empty() && std::int64_t{ranges.back().last} + 1 == number) {
      ranges.back().last = number;
    } else {
      ranges.push_back({number, number});
    }
    return true;
  });
  return JoinedRanges(std::move(ranges));
}

}  // namespace vantrel
