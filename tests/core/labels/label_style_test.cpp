// SPDX-License-Identifier: GPL-3.0-or-later
// The label settings' limits: the exact refusals and warnings the user
// reads, and the numbers in them.
#include "core/labels/label_style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/labels/itf.h"
#include "core/labels/number_text.h"
#include "core/labels/printer_dots.h"

using vantrel::Bearer;
using vantrel::LabelStyle;

TEST(NumberText, RoundsAndDropsTrailingZeros) {
  const struct {
    double value;
    int decimals;
    char mark;
    const char* text;
  } cases[] = {
      {70.25, 3, ',', "70,25"},  {66.7, 3, ',', "66,7"},
      {0.495, 3, ',', "0,495"},  {3.0, 3, '.', "3"},
      {-0.0004, 3, '.', "0"},    {-12.3456, 3, '.', "-12.346"},
      {0.0005, 3, '.', "0.001"}, {2.834645669, 9, '.', "2.834645669"},
      {1e300, 3, '.', "0"},      {std::nan(""), 3, '.', "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vantrel::DecimalText(c.value, c.decimals, c.mark), c.text)
        << c.value;
  }
}

// A refused value keeps every digit the user gave: rounded into its range
// ("0,17" for 0.1699) it would read as an allowed one.
TEST(NumberText, GivenValuesKeepTheirDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1699, "0,1699"}, {2.0001, "2,0001"}, {5080.000001, "5080,000001"},
      {0.2501, "0,2501"}, {2, "2"},           {0.33, "0,33"},
      {-0.01, "-0,01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vantrel::GivenText(c.value), c.text) << c.value;
  }
}

TEST(LabelStyle, RefusesEachSettingOutsideItsLimitsWithItsFigures) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    void (*change)(LabelStyle&);
    const char* message;
  } cases[] = {
      {[](LabelStyle& s) { s.moduleMm = 5; },
       "o módulo estreito (5 mm) está fora do intervalo de 0,17 a 2 mm"},
      {[](LabelStyle& s) { s.moduleMm = 0.1; },
       "o módulo estreito (0,1 mm) está fora do intervalo de 0,17 a 2 mm"},
      {[](LabelStyle& s) { s.moduleMm = 0.1699; },
       "o módulo estreito (0,1699 mm) está fora do intervalo de 0,17 a 2 mm"},
      {[](LabelStyle& s) { s.wideRatio = 2.0; },
       "a razão largo:estreito (2) está fora do intervalo de 2,25 a 3"},
      {[](LabelStyle& s) { s.wideRatio = 3.01; },
       "a razão largo:estreito (3,01) está fora do intervalo de 2,25 a 3"},
      {[](LabelStyle& s) { s.barHeightMm = 2; },
       "a altura das barras (2 mm) está fora do intervalo de 3 a 300 mm"},
      {[](LabelStyle& s) { s.quietZoneModules = 9.5; },
       "a zona de silêncio (9,5 módulos) está fora do intervalo de 10 a 50 "
       "módulos"},
      {[](LabelStyle& s) { s.bearerMm = 12; },
       "a espessura das barras de proteção (12 mm) está fora do intervalo "
       "de 0,2 a 10 mm"},
      {[](LabelStyle& s) { s.barReductionMm = 0.3; },
       "a redução das barras (0,3 mm) está fora do intervalo de 0 a 0,25 mm "
       "(metade do módulo estreito)"},
      {[](LabelStyle& s) { s.barReductionMm = -0.01; },
       "a redução das barras (-0,01 mm) está fora do intervalo de 0 a 0,25 "
       "mm (metade do módulo estreito)"},
      {[](LabelStyle& s) { s.printerDpi = 99; },
       "a resolução da impressora (99 dpi) está fora do intervalo de 100 a "
       "2400 dpi"},
      {[](LabelStyle& s) { s.printerDpi = 2401; },
       "a resolução da impressora (2401 dpi) está fora do intervalo de 100 "
       "a 2400 dpi"},
      {[](LabelStyle& s) { s.printerDpi = -300; },
       "a resolução da impressora (-300 dpi) está fora do intervalo de 100 "
       "a 2400 dpi"},
  };
  for (const auto& c : cases) {
    LabelStyle style;
    c.change(style);
    EXPECT_EQ(vantrel::StyleProblem(style), c.message);
    try {
      vantrel::CheckStyle(style);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const vantrel::LabelSettingsError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // NaN, from a field that held no number, is outside every range.
  LabelStyle style;
  style.barHeightMm = nan;
  EXPECT_NE(vantrel::StyleProblem(style), "");
  // A bearer's thickness only matters when there is a bearer.
  style = LabelStyle();
  style.bearer = Bearer::kNone;
  style.bearerMm = 0;
  EXPECT_EQ(vantrel::StyleProblem(style), "");
}

TEST(LabelStyle, LimitsThemselvesAreAccepted) {
  LabelStyle low;
  low.moduleMm = vantrel::kMinModuleMm;
  low.wideRatio = vantrel::kMinPrintWideRatio;
  low.barHeightMm = vantrel::kMinBarHeightMm;
  low.quietZoneModules = vantrel::kMinQuietZoneModules;
  low.bearerMm = vantrel::kMinBearerMm;
  low.barReductionMm = low.moduleMm / 2;
  low.printerDpi = vantrel::kMinPrinterDpi;
  EXPECT_EQ(vantrel::StyleProblem(low), "");
  LabelStyle high;
  high.moduleMm = vantrel::kMaxModuleMm;
  high.wideRatio = vantrel::kMaxWideRatio;
  high.barHeightMm = vantrel::kMaxBarHeightMm;
  high.quietZoneModules = vantrel::kMaxQuietZoneModules;
  high.bearerMm = vantrel::kMaxBearerMm;
  high.printerDpi = vantrel::kMaxPrinterDpi;
  EXPECT_EQ(vantrel::StyleProblem(high), "");
}

TEST(LabelStyle, WarnsBelowTheLogisticsModuleAndAShortSymbol) {
  EXPECT_TRUE(vantrel::StyleWarnings(LabelStyle()).empty());
  EXPECT_TRUE(vantrel::StyleWarnings(vantrel::Itf14LogisticsStyle()).empty());

  // 0.25 mm, 2.25, 5 mm: the case a prepress check found passing in
  // silence. Width (113.25 + 24) x 0.25 = 34.3125 mm, 15 % of it 5.147 mm.
  LabelStyle small;
  small.moduleMm = 0.25;
  small.wideRatio = 2.25;
  small.barHeightMm = 5;
  EXPECT_EQ(vantrel::StyleProblem(small), "");
  const std::string shortBars =
      "a altura das barras (5 mm) está abaixo de 15 % da largura do "
      "código (34,313 mm): recomenda-se ao menos 5,147 mm";
  // The logistics minimum is an ITF-14's only.
  EXPECT_EQ(vantrel::StyleWarnings(small), std::vector{shortBars});
  small.itf14 = true;
  EXPECT_EQ(vantrel::StyleWarnings(small),
            (std::vector<std::string>{
                "o módulo estreito (0,25 mm) está abaixo de 0,495 mm, o "
                "mínimo do ITF-14 na logística",
                shortBars}));
  LabelStyle itf14 = vantrel::Itf14LogisticsStyle();
  itf14.moduleMm = 0.495;
  EXPECT_TRUE(vantrel::StyleWarnings(itf14).empty());
  itf14.moduleMm = 0.49;
  EXPECT_EQ(vantrel::StyleWarnings(itf14).size(), 1u);
}

TEST(LabelStyle, SaysWhatThePrintersDotsMakeOfTheWidths) {
  LabelStyle style;
  style.moduleMm = 0.5;
  style.printerDpi = 300;
  // 5.9 dots: 6, and 15 for the wide one, exactly 2.5.
  EXPECT_EQ(vantrel::StyleWarnings(style),
            std::vector<std::string>{
                "a 300 dpi, o módulo estreito fica com 6 pontos (0,508 mm) e "
                "o largo com 15 (razão 2,5)"});
  style.moduleMm = 0.33;
  style.barReductionMm = 0.08;
  style.printerDpi = 203;
  EXPECT_EQ(vantrel::StyleWarnings(style),
            std::vector<std::string>{
                "a 203 dpi, o módulo estreito fica com 3 pontos (0,375 mm) e "
                "o largo com 8 (razão 2,667); a redução, 1 ponto (0,125 mm)"});
}

TEST(LabelStyle, Itf14LogisticsPreset) {
  const LabelStyle style = vantrel::Itf14LogisticsStyle();
  EXPECT_GE(style.moduleMm, vantrel::kLogisticsMinModuleMm);
  EXPECT_GE(style.barHeightMm, 31.75);
  EXPECT_EQ(style.bearer, Bearer::kBox);
  EXPECT_EQ(style.bearerMm, 4.83);
  EXPECT_GE(style.quietZoneModules, 10);
  EXPECT_EQ(vantrel::StyleProblem(style), "");
}
