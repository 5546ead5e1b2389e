// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/labels/itf.h"

#include <array>
#include <stdexcept>

namespace vantrel {

namespace {

// Narrow/wide of the five elements of each digit, 'w' for the two wide.
constexpr std::array<const char*, 10> kDigitElements = {
    "nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
    "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn",
};

}  // namespace

std::string ItfPattern(std::string_view digits) {
  if (digits.size() % 2 != 0) {
    throw std::invalid_argument(
        "Interleaved 2 of 5 needs an even number of digits, not " +
        std::to_string(digits.size()));
  }
  if (digits.find_first_not_of("0123456789") != digits.npos) {
    throw std::invalid_argument("Interleaved 2 of 5 holds digits only: \"" +
                                std::string(digits) + "\"");
  }
  std::string pattern = "nnnn";
  pattern.reserve(4 + 5 * digits.size() + 3);
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const char* bars =
        kDigitElements[static_cast<std::size_t>(digits[i] - '0')];
    const char* spaces =
        kDigitElements[static_cast<std::size_t>(digits[i + 1] - '0')];
    for (int e = 0; e < 5; ++e) {
      pattern.push_back(bars[e]);
      pattern.push_back(spaces[e]);
    }
  }
  pattern.append("wnn");
  return pattern;
}

std::vector<double> ItfWidths(std::string_view digits, double wideRatio) {
  // Written so that NaN fails too.
  if (!(wideRatio >= kMinWideRatio && wideRatio <= kMaxWideRatio)) {
    throw std::invalid_argument("wide:narrow ratio outside 2..3: " +
                                std::to_string(wideRatio));
  }
  const std::string pattern = ItfPattern(digits);
  std::vector<double> widths;
  widths.reserve(pattern.size());
  for (const char element : pattern) {
    widths.push_back(element == 'w' ? wideRatio : 1.0);
  }
  return widths;
}

double ItfSymbolModules(std::size_t digitCount, double wideRatio) {
  // Start: four narrow. Each digit: three narrow, two wide. Stop: one wide,
  // two narrow.
  const auto digits = static_cast<double>(digitCount);
  return 4.0 + digits * (3.0 + 2.0 * wideRatio) + wideRatio + 2.0;
}

}  // namespace vantrel
