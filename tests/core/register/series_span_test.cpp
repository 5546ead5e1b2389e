// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/register/series_span.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

// What a check against a series covers: its numbers, with the gaps between
// its runs left out.
TEST(SeriesSpan, CoversEveryNumberGivenOutAndNoOther) {
  EXPECT_FALSE(SpanOf({}));
  const std::optional<SeriesSpan> one = SpanOf({{100, 199}});
  ASSERT_TRUE(one);
  EXPECT_EQ(one->first, 100);
  EXPECT_EQ(one->last, 199);
  EXPECT_TRUE(one->between.empty());
  EXPECT_EQ(one->Count(), 100u);

  const std::optional<SeriesSpan> gaps = SpanOf({{1, 5}, {10, 10}, {12, 20}});
  ASSERT_TRUE(gaps);
  EXPECT_EQ(gaps->first, 1);
  EXPECT_EQ(gaps->last, 20);
  ASSERT_EQ(gaps->between.size(), 2u);
  EXPECT_EQ(gaps->between[0].first, 6);
  EXPECT_EQ(gaps->between[0].last, 9);
  EXPECT_EQ(gaps->between[1].first, 11);
  EXPECT_EQ(gaps->between[1].last, 11);
  EXPECT_EQ(gaps->Count(), 15u);
}

}  // namespace
}  // namespace vantrel
