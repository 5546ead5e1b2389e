// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <string>

#include "core/labels/itf.h"
#include "core/sequence/sequence.h"

using namespace vantrel;

TEST(ItfPattern, StartPairsInterleavedStop) {
  // 1 = wnnnw in the bars, 2 = nwnnw in the spaces.
  EXPECT_EQ(ItfPattern("12"),
            "nnnn"
            "wnnwnnnnww"
            "wnn");
  EXPECT_EQ(ItfPattern("00"),
            "nnnn"
            "nnnnwwwwnn"
            "wnn");
  EXPECT_EQ(ItfPattern(""), "nnnnwnn");
  // Every digit has exactly two wide elements of five, in bars or spaces.
  const std::string p = ItfPattern("00000012345683");
  ASSERT_EQ(p.size(), 4u + 70u + 3u);
  EXPECT_EQ(std::count(p.begin(), p.end(), 'w'), 2 * 14 + 1);
}

TEST(ItfPattern, RefusesWhatTheSymbolCannotHold) {
  EXPECT_THROW(ItfPattern("123"), std::invalid_argument);
  EXPECT_THROW(ItfPattern("12a4"), std::invalid_argument);
  EXPECT_THROW(ItfPattern("12 4"), std::invalid_argument);
  EXPECT_THROW(ItfWidths("1234", 1.5), std::invalid_argument);
  EXPECT_THROW(ItfWidths("1234", 3.01), std::invalid_argument);
  EXPECT_THROW(ItfWidths("1234", std::nan("")), std::invalid_argument);
}

TEST(ItfWidths, NarrowIsOneModuleAndWideIsTheRatio) {
  for (const double ratio : {2.0, 2.25, 2.5, 3.0}) {
    const std::vector<double> widths = ItfWidths("00000012345683", ratio);
    const std::string pattern = ItfPattern("00000012345683");
    ASSERT_EQ(widths.size(), pattern.size());
    for (std::size_t i = 0; i < widths.size(); ++i) {
      EXPECT_EQ(widths[i], pattern[i] == 'w' ? ratio : 1.0);
    }
    EXPECT_DOUBLE_EQ(std::accumulate(widths.begin(), widths.end(), 0.0),
                     ItfSymbolModules(14, ratio));
  }
  EXPECT_DOUBLE_EQ(ItfSymbolModules(14, 3.0), 4 + 14 * 9 + 5);
}
