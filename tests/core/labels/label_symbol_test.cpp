// SPDX-License-Identifier: GPL-3.0-or-later
// One symbol's geometry: bars with the reduction, quiet zones, bearers and
// the digits' line, as every output draws them.
#include "core/labels/label_symbol.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/labels/itf.h"

using vantrel::Bearer;
using vantrel::LabelStyle;
using vantrel::SymbolLayout;

TEST(SymbolLayout, BarsQuietZonesBearersAndDigits) {
  const struct {
    Bearer bearer;
    double reduction;
  } cases[] = {
      {Bearer::kNone, 0}, {Bearer::kTopBottom, 0.05}, {Bearer::kBox, 0.1}};
  for (const auto& c : cases) {
    LabelStyle style;
    style.bearer = c.bearer;
    style.barReductionMm = c.reduction;
    const SymbolLayout symbol(style);
    const double b = c.bearer == Bearer::kNone ? 0 : style.bearerMm;
    const double side = c.bearer == Bearer::kBox ? b : 0;
    std::vector<vantrel::MmRect> bars;
    const std::string line = "00000012345683";
    symbol.Bars(line, bars);
    const auto widths = vantrel::ItfWidths(line, style.wideRatio);
    ASSERT_EQ(bars.size(), (widths.size() + 1) / 2);
    // The quiet zones: 12 modules from the first bar's edge to the box (or
    // the end), the same on the right, bar reduction aside.
    const double h = c.reduction / 2;
    EXPECT_NEAR(bars.front().x - h - side, 12 * style.moduleMm, 1e-9);
    EXPECT_NEAR(symbol.Width() - side - (bars.back().x + bars.back().width + h),
                12 * style.moduleMm, 1e-9);
    for (std::size_t i = 0; i < bars.size(); ++i) {
      EXPECT_NEAR(bars[i].width, widths[2 * i] * style.moduleMm - c.reduction,
                  1e-9);
      EXPECT_EQ(bars[i].y, b);
      EXPECT_EQ(bars[i].height, style.barHeightMm);
    }
    EXPECT_EQ(symbol.Bearers().size(), c.bearer == Bearer::kNone  ? 0u
                                       : c.bearer == Bearer::kBox ? 4u
                                                                  : 2u);
    // The digits' line is centred and below everything else.
    const double line0 = symbol.DigitX(0);
    const double lineEnd = symbol.DigitX(14);
    EXPECT_NEAR(line0, symbol.Width() - lineEnd, 1e-9);
    EXPECT_GT(symbol.DigitBaseline(), b + style.barHeightMm + b);
    EXPECT_LT(symbol.DigitBaseline(), symbol.Height());
  }
  EXPECT_THROW(
      {
        std::vector<vantrel::MmRect> bars;
        SymbolLayout(LabelStyle()).Bars("0000001234568", bars);
      },
      std::invalid_argument);
}
