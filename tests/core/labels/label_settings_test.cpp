// SPDX-License-Identifier: GPL-3.0-or-later
// The one check of a run's settings: good settings come out whole, with the
// layout their paper gives the symbol; bad ones give the first problem in
// the user's words, the style's before the paper's.
#include "core/labels/label_settings.h"
#include "tests/support/label_settings_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using vantrel::LabelLayout;
using vantrel::LabelSettings;
using vantrel::LabelStyle;
using vantrel::PaperChoice;
using vantrel::Rotation;

namespace {

LabelStyle Narrow() {
  LabelStyle style;
  style.moduleMm = 0.33;
  return style;
}

LabelStyle Tight() {
  LabelStyle style;
  style.quietZoneModules = 10;  // 70.25 mm wide
  return style;
}

LabelStyle With(void (*change)(LabelStyle&)) {
  LabelStyle style;
  change(style);
  return style;
}

LabelLayout Squeezed() {
  LabelLayout sheet = vantrel::test::Sheet3x10();
  sheet.marginLeftMm = 220;
  return sheet;
}

}  // namespace

TEST(LabelSettings, GoodSettingsComeOutWithTheirPapersLayout) {
  const struct {
    const char* name;
    LabelStyle style;
    PaperChoice paper;
  } cases[] = {
      {"the symbol's own page", LabelStyle(), vantrel::SymbolPage()},
      {"ITF-14 logistics on its own page", vantrel::Itf14LogisticsStyle(),
       vantrel::SymbolPage()},
      {"a product sheet", Narrow(),
       vantrel::CustomSheet(vantrel::test::Sheet3x10())},
      {"a roll", LabelStyle(), vantrel::RollPage(100, 40)},
      {"a custom sheet", LabelStyle(),
       vantrel::CustomSheet(vantrel::A4Sheet(2, 7))},
      // Exactly the label's size fits.
      {"a roll of the symbol's size", LabelStyle(),
       vantrel::RollPage(72.25, vantrel::SymbolLayout(LabelStyle()).Height())},
      // A preset past the table is the symbol's page, never a read past it.
      {"a preset out of the table", LabelStyle(),
       PaperChoice{vantrel::PaperKind::kProductSheet, 99999, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problem = "left from before";
    const auto settings = LabelSettings::Make(c.style, c.paper, problem);
    ASSERT_TRUE(settings) << problem;
    EXPECT_EQ(problem, "");
    EXPECT_EQ(settings->Style(), c.style);
    EXPECT_EQ(settings->Paper(), c.paper);
    const vantrel::SymbolLayout symbol(c.style);
    EXPECT_EQ(settings->Symbol().Width(), symbol.Width());
    EXPECT_EQ(settings->Symbol().Height(), symbol.Height());
    EXPECT_EQ(settings->Layout(), c.paper.Layout(symbol));
    EXPECT_LE(settings->Symbol().Width(), settings->Layout().LabelWidth());
  }
}

TEST(LabelSettings, BadSettingsGiveTheFirstProblemInTheUsersWords) {
  const struct {
    const char* name;
    LabelStyle style;
    PaperChoice paper;
    const char* problem;
  } cases[] = {
      {"a symbol wider than its label", Tight(),
       vantrel::CustomSheet(vantrel::test::Sheet3x10()),
       "o código (70,25 mm) não cabe na etiqueta (66,7 mm); cabe com o módulo "
       "estreito de até 0,47 mm"},
      {"a symbol taller than its label", With([](LabelStyle& s) {
         s.moduleMm = 0.33;
         s.barHeightMm = 30;
       }),
       vantrel::CustomSheet(vantrel::test::Sheet3x10()),
       "o código (35,627 mm de altura) não cabe na etiqueta (25,4 mm de "
       "altura); cabe com o módulo estreito de até 0,17 mm"},
      {"a roll narrower than the symbol", LabelStyle(),
       vantrel::RollPage(72.2, 40),
       "o código (72,25 mm) não cabe na etiqueta (72,2 mm); cabe com o módulo "
       "estreito de até 0,49 mm"},
      {"a page too small", LabelStyle(), vantrel::RollPage(4, 50),
       "o tamanho da página (4 mm) está fora do intervalo de 5 a 5080 mm"},
      {"a page too large", LabelStyle(), vantrel::RollPage(100, 6000),
       "o tamanho da página (6000 mm) está fora do intervalo de 5 a 5080 mm"},
      {"no page at all", LabelStyle(), vantrel::RollPage(NAN, 40),
       "o tamanho da página (nan mm) está fora do intervalo de 5 a 5080 mm"},
      {"no columns", LabelStyle(),
       vantrel::CustomSheet(vantrel::A4Sheet(0, 10)),
       "colunas e linhas vão de 1 a 100, não 0 x 10"},
      {"margins that leave no label", LabelStyle(),
       vantrel::CustomSheet(Squeezed()),
       "as margens e os espaços não deixam lugar para as etiquetas"},
      {"a style out of its limits", With([](LabelStyle& s) { s.moduleMm = 9; }),
       vantrel::RollPage(99, 99),
       "o módulo estreito (9 mm) está fora do intervalo de 0,17 a 2 mm"},
      {"a bar reduction past half the module",
       With([](LabelStyle& s) { s.barReductionMm = 0.3; }),
       vantrel::SymbolPage(),
       "a redução das barras (0,3 mm) está fora do intervalo de 0 a 0,25 mm "
       "(metade do módulo estreito)"},
      // The style is told first: the symbol's size means nothing before.
      {"a bad style on a bad page",
       With([](LabelStyle& s) { s.barHeightMm = 2; }), vantrel::RollPage(4, 4),
       "a altura das barras (2 mm) está fora do intervalo de 3 a 300 mm"},
      {"a style with no number", With([](LabelStyle& s) { s.wideRatio = NAN; }),
       vantrel::SymbolPage(),
       "a razão largo:estreito (nan) está fora do intervalo de 2,25 a 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problem;
    EXPECT_FALSE(LabelSettings::Make(c.style, c.paper, problem));
    EXPECT_EQ(problem, c.problem);
  }
}

// The module offered for a symbol that does not fit: the largest whole
// hundredth that fits with the rest of the style, none where the module is
// not what is wrong or the style forbids every smaller one.
TEST(LabelSettings, LargestFittingModuleIsTheLargestThatFits) {
  const struct {
    const char* name;
    LabelStyle style;
    PaperChoice paper;
    std::optional<double> module;
    Rotation rotation = Rotation::kAuto;
  } cases[] = {
      // 144.5 modules: 49.13 mm at 0.34, 50.575 mm at 0.35.
      {"a 50 mm roll", LabelStyle(), vantrel::RollPage(50, 40), 0.34},
      {"exactly the symbol at 0.4", LabelStyle(),
       vantrel::RollPage(144.5 * 0.4, 40), 0.4},
      {"the smallest module", LabelStyle(),
       vantrel::RollPage(144.5 * 0.17 + 0.001, 40), 0.17, Rotation::kNone},
      {"narrower than the smallest", LabelStyle(),
       vantrel::RollPage(144.5 * 0.17 - 0.01, 40), std::nullopt,
       Rotation::kNone},
      // Turned, the label's 60 mm take the symbol's length.
      {"a tall label, turned", LabelStyle(), vantrel::RollPage(25, 60), 0.41},
      {"a tall label, never turned", LabelStyle(), vantrel::RollPage(25, 60),
       0.17, Rotation::kNone},
      {"a wide label, always turned", LabelStyle(), vantrel::RollPage(60, 25),
       0.17, Rotation::kQuarter},
      // A reduction of 0.2 mm needs a module of 0.4 mm or more.
      {"the reduction forbids it",
       With([](LabelStyle& s) { s.barReductionMm = 0.2; }),
       vantrel::RollPage(50, 40), std::nullopt},
      {"too tall, whatever the module",
       With([](LabelStyle& s) { s.barHeightMm = 30; }),
       vantrel::RollPage(200, 20), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<double> module =
        vantrel::LargestFittingModule(c.style, c.paper, c.rotation);
    ASSERT_EQ(module.has_value(), c.module.has_value());
    if (module) {
      EXPECT_DOUBLE_EQ(*module, *c.module);
    }
  }
  // Where none fits, the refusal offers none.
  std::string problem;
  EXPECT_FALSE(
      LabelSettings::Make(With([](LabelStyle& s) { s.barReductionMm = 0.2; }),
                          vantrel::RollPage(50, 40), problem));
  EXPECT_EQ(problem, "o código (72,25 mm) não cabe na etiqueta (50 mm)");
}
