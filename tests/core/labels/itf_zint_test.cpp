// SPDX-License-Identifier: GPL-3.0-or-later
// The encoder against libzint, module for module, at zint's fixed 3:1.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/labels/itf.h"
#include "core/sequence/sequence.h"
#include "tests/support/zint_runs.h"

namespace {

using vantrel::test::ZintRuns;

std::vector<int> OurRuns(const std::string& digits) {
  std::vector<int> runs;
  for (const double width : vantrel::ItfWidths(digits, 3.0)) {
    runs.push_back(static_cast<int>(width));
  }
  return runs;
}

}  // namespace

TEST(ItfAgainstZint, SameModulesForRandomSequenceLines) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::int32_t> value(vantrel::kMinValue,
                                                    vantrel::kMaxValue);
  for (int n = 0; n < 300; ++n) {
    const std::string line = vantrel::SequenceLine(value(random));
    ASSERT_EQ(OurRuns(line), ZintRuns(line)) << line;
  }
}

TEST(ItfAgainstZint, SameModulesForEveryDigitPairAndOtherLengths) {
  // Every digit in the bars and in the spaces, and lengths other than 14
  // (even only: zint would pad an odd length with a zero in front).
  for (int pair = 0; pair < 100; ++pair) {
    const std::string digits = {static_cast<char>('0' + pair / 10),
                                static_cast<char>('0' + pair % 10)};
    ASSERT_EQ(OurRuns(digits), ZintRuns(digits)) << digits;
  }
  for (const std::string digits :
       {"00000000000000", "99999999999999", "1234567890",
        "0123456789012345"
        "678901234567"}) {
    ASSERT_EQ(OurRuns(digits), ZintRuns(digits)) << digits;
  }
}
