// SPDX-License-Identifier: GPL-3.0-or-later
// Sheets and rolls: where each label and its symbol go, the symbol's own
// geometry and the refusal of a symbol that does not fit.
#include "core/labels/label_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>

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

// The one decision to turn a symbol: auto turns only what fits turned and
// not as drawn (Dymo 11355 is 19 x 51 mm), 0 and 90 are obeyed, and the
// refusal names the turned sizes against the label's.
TEST(LabelLayout, TurnsASymbolOnlyWhereItFitsTurned) {
  LabelStyle style;
  style.moduleMm = 0.33;  // 47.685 x 17.628 mm
  style.barHeightMm = 12;
  const SymbolLayout symbol(style);
  ASSERT_LT(symbol.Width(), 51);
  ASSERT_LT(symbol.Height(), 19);
  using vantrel::Rotation;
  const struct {
    const char* name;
    LabelLayout layout;
    Rotation rotation;
    bool turned;
    const char* problem;
  } cases[] = {
      {"tall label, auto", vantrel::RollLayout(19, 51), Rotation::kAuto, true,
       ""},
      {"wide label, auto", vantrel::RollLayout(51, 19), Rotation::kAuto, false,
       ""},
      {"fits both ways, auto", vantrel::RollLayout(60, 60), Rotation::kAuto,
       false, ""},
      {"fits neither, tall label: told turned", vantrel::RollLayout(19, 40),
       Rotation::kAuto, true,
       "o código girado (47,685 mm) não cabe na altura da etiqueta (40 mm)"},
      {"fits neither, wide label: told as drawn", vantrel::RollLayout(40, 12),
       Rotation::kAuto, false,
       "o código (47,685 mm) não cabe na etiqueta (40 mm)"},
      {"tall label, never turned", vantrel::RollLayout(19, 51), Rotation::kNone,
       false, "o código (47,685 mm) não cabe na etiqueta (19 mm)"},
      {"wide label, always turned", vantrel::RollLayout(51, 19),
       Rotation::kQuarter, true,
       "o código girado (47,685 mm) não cabe na altura da etiqueta (19 mm)"},
      {"turned, too tall for the width", vantrel::RollLayout(15, 51),
       Rotation::kQuarter, true,
       "o código girado (17,628 mm de altura) não cabe na largura da "
       "etiqueta (15 mm)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vantrel::TurnsSymbol(c.layout, symbol, c.rotation), c.turned);
    EXPECT_EQ(vantrel::FitProblem(c.layout, symbol, c.rotation), c.problem);
  }
}

// Turned, the symbol's box is its height wide and its width tall, centred
// in the label, and the transform takes its corners to the box's: its top
// left to the box's top right, its bottom left to the box's top left.
TEST(LabelLayout, ATurnedSymbolFillsItsBoxCorners) {
  LabelStyle style;
  style.moduleMm = 0.33;
  style.barHeightMm = 12;
  const SymbolLayout symbol(style);
  const LabelLayout sheet = vantrel::EvenSheet(40, 120, 2, 2);  // 20 x 60
  const vantrel::SymbolPlace place = sheet.SymbolIn(3, symbol, true);
  EXPECT_TRUE(place.turned);
  EXPECT_DOUBLE_EQ(place.box.width, symbol.Height());
  EXPECT_DOUBLE_EQ(place.box.height, symbol.Width());
  EXPECT_NEAR(place.box.x + place.box.width / 2, 30, 1e-9);
  EXPECT_NEAR(place.box.y + place.box.height / 2, 90, 1e-9);
  const vantrel::SymbolTransform to = place.Transform();
  const auto at = [&](double x, double y) {
    return std::pair(to.a * x + to.c * y + to.e, to.b * x + to.d * y + to.f);
  };
  const auto near = [](std::pair<double, double> p, double x, double y) {
    return std::abs(p.first - x) < 1e-9 && std::abs(p.second - y) < 1e-9;
  };
  const vantrel::MmRect& b = place.box;
  EXPECT_TRUE(near(at(0, 0), b.x + b.width, b.y));
  EXPECT_TRUE(near(at(0, symbol.Height()), b.x, b.y));
  EXPECT_TRUE(near(at(symbol.Width(), symbol.Height()), b.x, b.y + b.height));
  // As drawn, the transform is the box's corner alone.
  const vantrel::SymbolPlace drawn = sheet.SymbolIn(0, symbol);
  EXPECT_FALSE(drawn.turned);
  const vantrel::SymbolTransform flat = drawn.Transform();
  EXPECT_EQ((std::array{flat.a, flat.b, flat.c, flat.d}),
            (std::array{1, 0, 0, 1}));
  EXPECT_EQ(flat.e, drawn.box.x);
  EXPECT_EQ(flat.f, drawn.box.y);
}
