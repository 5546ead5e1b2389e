// SPDX-License-Identifier: GPL-3.0-or-later
// Widths in a printer's whole dots: the rule, and the symbol it makes,
// placed on a sheet whose labels are not on the dot grid.
#include "core/labels/printer_dots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/labels/itf.h"
#include "core/labels/label_layout.h"
#include "core/labels/label_style.h"
#include "core/labels/label_symbol.h"

using vantrel::DotWidths;
using vantrel::SnapToDots;

TEST(PrinterDots, NearestWholeDotsWithinTheRatiosAndTheReduction) {
  const struct {
    double module, ratio, reduction;
    int dpi;
    DotWidths dots;
  } cases[] = {
      // 3.90 dots: 4; the ratio exact in dots.
      {0.33, 2.5, 0, 300, {4, 10, 0}},
      {0.33, 2.5, 0.08, 300, {4, 10, 1}},
      {0.33, 3, 0.08, 300, {4, 12, 1}},
      // 2.64 dots: 3, and 7.5 of them for the wide one rounds up (2.67).
      {0.33, 2.5, 0, 203, {3, 8, 0}},
      {0.33, 3, 0.1, 203, {3, 9, 1}},
      // Below one dot: one, and then only 3 is a ratio within 2.25..3.
      {0.17, 2.25, 0, 100, {1, 3, 0}},
      // 2 x 2.25 = 4.5 dots: 5 is within the limits, 4 would not be.
      {0.5, 2.25, 0.25, 100, {2, 5, 1}},
      // 2.3 x 4 = 9.2: 9 dots, a ratio of 2.25 exactly.
      {0.339, 2.3, 0, 300, {4, 9, 0}},
      // Half a one-dot module: the bar keeps its dot.
      {0.2, 2.5, 0.1, 127, {1, 3, 0}},
      {0.0846, 3, 0.0423, 2400, {8, 24, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.module) + " mm at " + std::to_string(c.dpi));
    const DotWidths dots = SnapToDots(c.module, c.ratio, c.reduction, c.dpi);
    EXPECT_EQ(dots.narrow, c.dots.narrow);
    EXPECT_EQ(dots.wide, c.dots.wide);
    EXPECT_EQ(dots.reduction, c.dots.reduction);
    EXPECT_GE(dots.Ratio(), vantrel::kMinPrintWideRatio);
    EXPECT_LE(dots.Ratio(), vantrel::kMaxWideRatio);
  }
}

// Whole dots from 0, within 1e-9 of a dot.
::testing::AssertionResult OnDots(double mm, int dpi) {
  const double dots = mm * dpi / 25.4;
  if (std::abs(dots - std::round(dots)) <= 1e-9) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << mm << " mm is " << dots << " dots at " << dpi << " dpi";
}

TEST(PrinterDots, EveryBarAndSpaceOfEveryLabelIsWholeDots) {
  // A sheet whose labels start nowhere near the dot grid, and a box
  // bearer and quiet zone that are not whole dots either.
  vantrel::LabelLayout sheet;
  sheet.pageWidthMm = 210;
  sheet.pageHeightMm = 297;
  sheet.columns = 3;
  sheet.rows = 8;
  sheet.marginLeftMm = sheet.marginRightMm = 0.37;
  sheet.marginTopMm = sheet.marginBottomMm = 4.5;
  sheet.gapXMm = 1.13;
  const std::string line = "00000012345683";
  for (const int dpi : {203, 300}) {
    for (const double module : {0.33, 0.3}) {
      for (const double ratio : {2.5, 3.0}) {
        for (const double reduction : {0.0, 0.08}) {
          SCOPED_TRACE(std::to_string(dpi) + " dpi, X " +
                       std::to_string(module) + ", ratio " +
                       std::to_string(ratio) + ", reduction " +
                       std::to_string(reduction));
          vantrel::LabelStyle style;
          style.moduleMm = module;
          style.wideRatio = ratio;
          style.barReductionMm = reduction;
          style.bearer = vantrel::Bearer::kBox;
          style.bearerMm = 1.17;
          style.quietZoneModules = 10.5;
          style.barHeightMm = 12;
          style.printerDpi = dpi;
          ASSERT_EQ(vantrel::StyleProblem(style), "");
          const DotWidths dots = SnapToDots(module, ratio, reduction, dpi);
          const vantrel::SymbolLayout symbol(style);
          EXPECT_NEAR(symbol.ModuleMm(), dots.narrow * 25.4 / dpi, 1e-12);
          EXPECT_GE(symbol.WideRatio(), vantrel::kMinPrintWideRatio);
          EXPECT_LE(symbol.WideRatio(), vantrel::kMaxWideRatio);

          std::vector<vantrel::MmRect> bars;
          symbol.Bars(line, bars);
          const std::vector<double> modules =
              vantrel::ItfWidths(line, symbol.WideRatio());
          ASSERT_EQ(bars.size(), (modules.size() + 1) / 2);
          // Turned, the bars follow one another down the page: their
          // edges fall on the dots of the page's height.
          for (const bool turned : {false, true}) {
            for (const int index : {0, 1, 2, 13, 23}) {
              const vantrel::SymbolTransform to =
                  sheet.SymbolIn(index, symbol, turned).Transform();
              const auto along = [&](double x) {
                return turned ? to.b * x + to.f : to.a * x + to.e;
              };
              EXPECT_TRUE(OnDots(along(0), dpi))
                  << "label " << index << " turned " << turned;
              for (std::size_t i = 0; i < bars.size(); ++i) {
                EXPECT_TRUE(OnDots(along(bars[i].x), dpi)) << "bar " << i;
                EXPECT_TRUE(OnDots(along(bars[i].x + bars[i].width), dpi))
                    << "bar " << i;
              }
            }
          }
          // Bars lose the reduction's dots and spaces gain them.
          const auto width = [&](double elementModules) {
            return static_cast<int>(std::lround(elementModules)) == 1
                       ? dots.narrow
                       : dots.wide;
          };
          const double dot = 25.4 / dpi;
          for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_NEAR(bars[i].width / dot,
                        width(modules[2 * i]) - dots.reduction, 1e-9);
            if (i + 1 < bars.size()) {
              const double space = bars[i + 1].x - (bars[i].x + bars[i].width);
              EXPECT_NEAR(space / dot,
                          width(modules[2 * i + 1]) + dots.reduction, 1e-9);
            }
          }
        }
      }
    }
  }
}

TEST(PrinterDots, WithoutAResolutionNothingMoves) {
  vantrel::LabelStyle style;
  style.moduleMm = 0.33;
  const vantrel::SymbolLayout symbol(style);
  EXPECT_EQ(symbol.ModuleMm(), 0.33);
  EXPECT_EQ(symbol.WideRatio(), 2.5);
  const vantrel::LabelLayout sheet = vantrel::RollLayout(100.37, 50);
  EXPECT_EQ(sheet.SymbolIn(0, symbol).box.x,
            sheet.SymbolIn(0, symbol.Width(), symbol.Height()).x);
}
