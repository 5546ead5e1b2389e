// SPDX-License-Identifier: GPL-3.0-or-later
// The label PDF as a prepress check reads it: pages found through the
// cross-reference table, page sizes and bars exact to 0.01 mm, gray only,
// digits from the shared forms, and nothing half-written on a failure.
#include "core/output/pdf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/labels/itf.h"
#include "core/sequence/sequence.h"
#include "tests/support/pdf_reading.h"

using vantrel::LabelLayout;
using vantrel::LabelStyle;
using vantrel::test::PaintedContent;
using vantrel::test::PaintedRect;

namespace {

std::string WritePdf(const LabelStyle& style, const LabelLayout& layout,
                     std::int32_t first, std::int32_t last) {
  vantrel::StringSink sink;
  vantrel::PdfLabelWriter writer(sink, style, layout);
  for (std::int32_t v = first; v <= last; ++v) {
    writer.Add(vantrel::SequenceLine(v));
  }
  writer.Finish();
  return sink.Bytes();
}

// Bars of a label: the rectangles of the bars' height, left to right,
// less the sides of a box bearer.
std::vector<PaintedRect> Bars(const std::vector<PaintedRect>& rects,
                              double barHeight, double boxSide = 0) {
  std::vector<PaintedRect> bars;
  for (const PaintedRect& r : rects) {
    if (std::fabs(r.height - barHeight) < 1e-6 &&
        std::fabs(r.width - boxSide) > 1e-6) {
      bars.push_back(r);
    }
  }
  return bars;
}

}  // namespace

TEST(PdfLabelWriter, PageSizesAndBarsMatchTheSettingsToAHundredthOfAMm) {
  const struct {
    double module;
    double ratio;
    double height;
    vantrel::Bearer bearer;
    double reduction;
  } cases[] = {
      {0.5, 2.5, 15, vantrel::Bearer::kTopBottom, 0},
      {0.25, 2.25, 5, vantrel::Bearer::kNone, 0},  // Qt's rounding cut these
      {0.33, 3.0, 12.7, vantrel::Bearer::kBox, 0.04},
      {1.016, 2.5, 31.75, vantrel::Bearer::kBox, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    LabelStyle style;
    style.moduleMm = c.module;
    style.wideRatio = c.ratio;
    style.barHeightMm = c.height;
    style.bearer = c.bearer;
    style.barReductionMm = c.reduction;
    style.bearerMm = 4.8;  // no bar is as wide
    const vantrel::SymbolLayout symbol(style);
    const std::string pdf =
        WritePdf(style, vantrel::SymbolPageLayout(symbol), 1234567, 1234569);
    const auto pages = vantrel::test::ReadPdfPages(pdf);
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const std::string line =
          vantrel::SequenceLine(1234567 + static_cast<std::int32_t>(p));
      // The page holds the whole symbol and is at most 0.01 mm larger.
      const double width = pages[p].widthPt / vantrel::test::kPtPerMm;
      const double height = pages[p].heightPt / vantrel::test::kPtPerMm;
      EXPECT_GE(width + 1e-4, symbol.Width());
      EXPECT_LE(width, symbol.Width() + 0.01);
      EXPECT_GE(height + 1e-4, symbol.Height());
      EXPECT_LE(height, symbol.Height() + 0.01);
      const PaintedContent painted =
          vantrel::test::ScanContent(pages[p].content);
      const auto bars = Bars(painted.rects, c.height, style.bearerMm);
      const auto widths = vantrel::ItfWidths(line, c.ratio);
      ASSERT_EQ(bars.size(), (widths.size() + 1) / 2);
      // Each bar's width, and each space (the step from bar to bar), to
      // 0.01 mm; quiet zones at least 10 modules to the page's edge.
      double expectedX = bars[0].x;
      for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_NEAR(bars[i].width, widths[2 * i] * c.module - c.reduction,
                    0.01);
        EXPECT_NEAR(bars[i].x, expectedX, 0.01);
        if (2 * i + 1 < widths.size()) {
          expectedX += (widths[2 * i] + widths[2 * i + 1]) * c.module;
        }
        EXPECT_GE(bars[i].y, 0);
        EXPECT_LE(bars[i].y + bars[i].height, height + 1e-4);
      }
      EXPECT_GE(bars.front().x, 10 * c.module);
      EXPECT_GE(width - (bars.back().x + bars.back().width), 10 * c.module);
      // The digits: the forms of the line's own digits, in order, on one
      // baseline.
      ASSERT_EQ(painted.forms.size(), 14u);
      for (std::size_t d = 0; d < 14; ++d) {
        EXPECT_EQ(painted.forms[d].name, std::string("/D") + line[d]);
        EXPECT_NEAR(painted.forms[d].y, painted.forms[0].y, 1e-6);
        EXPECT_GE(painted.forms[d].x, 0);
      }
    }
  }
}

TEST(PdfLabelWriter, GrayOnlyNoFontsAndTheDigitsDrawnOnce) {
  const std::string pdf =
      WritePdf(LabelStyle(), vantrel::RollLayout(100, 40), 0, 99);
  const auto pages = vantrel::test::ReadPdfPages(pdf);
  ASSERT_EQ(pages.size(), 100u);
  for (const auto& page : pages) {
    const auto operators = vantrel::test::ScanContent(page.content).operators;
    for (const char* colour : {"rg", "RG", "k", "K", "sc", "scn", "SC", "SCN",
                               "cs", "CS", "Tf", "Tj", "TJ", "BT"}) {
      EXPECT_EQ(operators.count(colour), 0u) << colour;
    }
    EXPECT_EQ(operators.count("g"), 1u);
  }
  EXPECT_EQ(pdf.find("DeviceRGB"), std::string::npos);
  EXPECT_EQ(pdf.find("/Font"), std::string::npos);
  // Ten forms in the whole file, whatever the number of labels.
  std::size_t forms = 0;
  for (auto at = pdf.find("/Subtype /Form"); at != std::string::npos;
       at = pdf.find("/Subtype /Form", at + 1)) {
    ++forms;
  }
  EXPECT_EQ(forms, 10u);
}

TEST(PdfLabelWriter, FillsSheetsRowByRowAndEndsWithAPartialPage) {
  LabelStyle style;
  style.moduleMm = 0.33;
  const LabelLayout sheet = vantrel::A4Sheet(3, 10);
  const std::string pdf = WritePdf(style, sheet, 0, 64);  // 30 + 30 + 5
  const auto pages = vantrel::test::ReadPdfPages(pdf);
  ASSERT_EQ(pages.size(), 3u);
  for (const auto& page : pages) {
    EXPECT_NEAR(page.widthPt / vantrel::test::kPtPerMm, 210, 1e-4);
    EXPECT_NEAR(page.heightPt / vantrel::test::kPtPerMm, 297, 1e-4);
  }
  const vantrel::SymbolLayout symbol(style);
  const std::size_t barsPerLabel =
      (vantrel::ItfPattern("00000000000000").size() + 1) / 2;
  const auto last = vantrel::test::ScanContent(pages[2].content);
  EXPECT_EQ(Bars(last.rects, style.barHeightMm).size(), 5 * barsPerLabel);
  // The fourth label of a page (second row, first column) sits centred in
  // its cell.
  const auto first = vantrel::test::ScanContent(pages[0].content);
  const auto bars = Bars(first.rects, style.barHeightMm);
  const vantrel::MmRect cell = sheet.Label(3);
  const PaintedRect bar = bars[3 * barsPerLabel];
  const double top = 297 - (bar.y + bar.height);  // from the page's top
  EXPECT_NEAR(
      bar.x,
      cell.x + (cell.width - symbol.Width()) / 2 +
          (symbol.Width() - vantrel::ItfSymbolModules(14, 2.5) * 0.33) / 2,
      0.01);
  EXPECT_NEAR(top,
              cell.y + (cell.height - symbol.Height()) / 2 + symbol.BarsTop(),
              0.01);
}

TEST(PdfLabelWriter, RefusesBeforeWritingAndKeepsTheFileWhole) {
  vantrel::StringSink sink;
  LabelStyle style;
  style.quietZoneModules = 10;
  try {
    vantrel::PdfLabelWriter writer(sink, style, vantrel::A4Sheet(3, 10));
    ADD_FAILURE() << "a symbol wider than its label was accepted";
  } catch (const vantrel::LabelSettingsError& e) {
    EXPECT_STREQ(e.what(),
                 "o código (70,25 mm) não cabe na etiqueta (66,7 mm)");
  }
  style.moduleMm = 9;
  EXPECT_THROW(
      vantrel::PdfLabelWriter(sink, style, vantrel::RollLayout(99, 99)),
      vantrel::LabelSettingsError);
  EXPECT_EQ(sink.Bytes(), "");

  // A bad line throws and the file goes on as if it had not been offered.
  vantrel::StringSink kept;
  vantrel::PdfLabelWriter writer(kept, LabelStyle(),
                                 vantrel::RollLayout(100, 40));
  writer.Add("00000012345683");
  for (const char* bad : {"0000001234568", "0000001234568x", ""}) {
    EXPECT_THROW(writer.Add(bad), std::invalid_argument) << bad;
  }
  writer.Add(vantrel::SequenceLine(1234569));
  writer.Finish();
  EXPECT_EQ(writer.Labels(), 2u);
  EXPECT_EQ(vantrel::test::ReadPdfPages(kept.Bytes()).size(), 2u);
}

TEST(PdfLabelWriter, NoLabelsMakesOneEmptyPage) {
  vantrel::StringSink sink;
  vantrel::PdfLabelWriter writer(sink, LabelStyle(), vantrel::A4Sheet(2, 7));
  writer.Finish();
  const auto pages = vantrel::test::ReadPdfPages(sink.Bytes());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(vantrel::test::ScanContent(pages[0].content).rects.empty());
}

TEST(PdfLabelWriter, ASinkFailureComesThroughAndStopsTheWriter) {
  class FailingSink final : public vantrel::OutputSink {
   public:
    void Write(std::string_view bytes) override {
      written += bytes.size();
      if (written > 200000) {
        throw std::runtime_error("disk full");
      }
    }
    std::size_t written = 0;
  } sink;
  vantrel::PdfLabelWriter writer(sink, LabelStyle(),
                                 vantrel::RollLayout(100, 40));
  EXPECT_THROW(
      {
        for (std::int32_t v = 0; v < 100000; ++v) {
          writer.Add(vantrel::SequenceLine(v));
        }
      },
      std::runtime_error);
}
