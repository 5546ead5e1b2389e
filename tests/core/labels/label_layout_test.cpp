// SPDX-License-Identifier: GPL-3.0-or-later
// Sheets and rolls: where each label and its symbol go, the symbol's own
// geometry and the refusal of a symbol that does not fit.
#include "core/labels/label_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/labels/itf.h"
#include "core/labels/label_symbol.h"
#include "core/labels/paper_choice.h"
#include "tests/support/label_settings_fixture.h"

using vantrel::LabelLayout;
using vantrel::LabelStyle;
using vantrel::SymbolLayout;

TEST(LabelLayout, RefusesASymbolThatDoesNotFitWithTheFigures) {
  LabelStyle style;
  style.quietZoneModules = 10;  // 140.5 modules of 0.5 mm
  const SymbolLayout symbol(style);
  EXPECT_DOUBLE_EQ(symbol.Width(), 70.25);
  EXPECT_EQ(vantrel::FitProblem(vantrel::test::Sheet3x10(), symbol),
            "o código (70,25 mm) não cabe na etiqueta (66,7 mm)");
  style.moduleMm = 0.33;
  EXPECT_EQ(
      vantrel::FitProblem(vantrel::test::Sheet3x10(), SymbolLayout(style)), "");
  style.barHeightMm = 30;
  EXPECT_EQ(
      vantrel::FitProblem(vantrel::test::Sheet3x10(), SymbolLayout(style)),
      "o código (35,627 mm de altura) não cabe na etiqueta (25,4 mm de "
      "altura)");
  // Exactly the label's size fits.
  style = LabelStyle();
  const SymbolLayout exact(style);
  EXPECT_EQ(vantrel::FitProblem(
                vantrel::RollLayout(exact.Width(), exact.Height()), exact),
            "");
}

TEST(LabelLayout, RefusesImpossiblePages) {
  const struct {
    LabelLayout layout;
    const char* message;
  } cases[] = {
      {vantrel::RollLayout(4, 50),
       "o tamanho da página (4 mm) está fora do intervalo de 5 a 5080 mm"},
      {vantrel::RollLayout(100, 6000),
       "o tamanho da página (6000 mm) está fora do intervalo de 5 a 5080 mm"},
      {vantrel::A4Sheet(0, 10), "colunas e linhas vão de 1 a 100, não 0 x 10"},
      {vantrel::A4Sheet(3, 101),
       "colunas e linhas vão de 1 a 100, não 3 x 101"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vantrel::LayoutProblem(c.layout), c.message);
  }
  LabelLayout squeezed = vantrel::test::Sheet3x10();
  squeezed.marginLeftMm = 220;
  EXPECT_EQ(vantrel::LayoutProblem(squeezed),
            "as margens e os espaços não deixam lugar para as etiquetas");
  squeezed.marginLeftMm = -1;
  EXPECT_EQ(vantrel::LayoutProblem(squeezed),
            "margens e espaços não podem ser negativos (-1 mm)");
}

TEST(LabelLayout, SymbolPageIsTheSymbolRoundedUpAndTheSymbolCentred) {
  EXPECT_EQ(vantrel::RoundUpToHundredth(70.25), 70.25);
  EXPECT_EQ(vantrel::RoundUpToHundredth(70.2501), 70.26);
  EXPECT_EQ(vantrel::RoundUpToHundredth(64.493), 64.5);
  LabelStyle style;
  const SymbolLayout symbol(style);
  const LabelLayout page = vantrel::SymbolPageLayout(symbol);
  EXPECT_GE(page.pageWidthMm, symbol.Width());
  EXPECT_LT(page.pageWidthMm, symbol.Width() + 0.01);
  EXPECT_GE(page.pageHeightMm, symbol.Height());
  EXPECT_LT(page.pageHeightMm, symbol.Height() + 0.01);
  const vantrel::MmRect placed =
      page.SymbolIn(0, symbol.Width(), symbol.Height());
  EXPECT_NEAR(placed.x * 2 + symbol.Width(), page.pageWidthMm, 1e-9);
}

// The last page may be filled in part; a count past 32 bits stays exact.
TEST(LabelLayout, PagesForAJob) {
  const vantrel::LabelLayout sheet = vantrel::test::Sheet3x10();
  const vantrel::LabelLayout roll = vantrel::RollLayout(100, 50);
  const struct {
    const vantrel::LabelLayout* layout;
    std::uint64_t labels;
    std::uint64_t pages;
  } cases[] = {
      {&sheet, 0, 0},  {&sheet, 1, 1},  {&sheet, 30, 1},
      {&sheet, 31, 2}, {&sheet, 33, 2}, {&sheet, 10'000'000'000, 333'333'334},
      {&roll, 33, 33}, {&roll, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.layout->Pages(c.labels), c.pages) << c.labels;
  }
}
