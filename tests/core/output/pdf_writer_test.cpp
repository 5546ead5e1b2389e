// SPDX-License-Identifier: GPL-3.0-or-later
// The label PDF as a prepress check reads it: pages found through the
// cross-reference table, page sizes and bars exact to 0.01 mm, gray only,
// digits from the shared forms, and nothing half-written on a failure.
#include "core/output/pdf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/labels/digit_outlines.h"
#include "core/labels/itf.h"
#include "core/labels/paper_choice.h"
#include "core/sequence/sequence.h"
#include "tests/support/label_settings_fixture.h"
#include "tests/support/pdf_reading.h"

using vantrel::LabelLayout;
using vantrel::LabelStyle;
using vantrel::test::GoodSettings;
using vantrel::test::PaintedContent;
using vantrel::test::PaintedRect;

namespace {

std::string WritePdf(const LabelStyle& style, const LabelLayout& layout,
                     std::int32_t first, std::int32_t last) {
  vantrel::StringSink sink;
  vantrel::PdfLabelWriter writer(sink, GoodSettings(style, layout));
  for (std::int32_t v = first; v <= last; ++v) {
    writer.Add(vantrel::SequenceLine(v));
  }
  writer.Finish();
  return sink.Bytes();
}

// Bars of the labels: the rectangles of the bars' height, less the sides
// of a box bearer, as they are read: row by row from the top, left to
// right (the pieces of a symbol are painted in any order).
std::vector<PaintedRect> Bars(const std::vector<PaintedRect>& rects,
                              double barHeight, double boxSide = 0) {
  std::vector<PaintedRect> bars;
  for (const PaintedRect& r : rects) {
    if (std::fabs(r.height - barHeight) < 1e-6 &&
        std::fabs(r.width - boxSide) > 1e-6) {
      bars.push_back(r);
    }
  }
  std::stable_sort(bars.begin(), bars.end(),
                   [](const PaintedRect& a, const PaintedRect& b) {
                     if (std::fabs(a.y - b.y) > 1e-6) {
                       return a.y > b.y;
                     }
                     return a.x < b.x;
                   });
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
      const PaintedContent painted = vantrel::test::ScanContent(pages[p]);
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
      const auto digits = painted.Forms("/D");
      ASSERT_EQ(digits.size(), 14u);
      for (std::size_t d = 0; d < 14; ++d) {
        EXPECT_EQ(digits[d].name, std::string("/D") + line[d]);
        EXPECT_NEAR(digits[d].y, digits[0].y, 1e-6);
        EXPECT_GE(digits[d].x, 0);
        if (d > 0) {
          EXPECT_NEAR(digits[d].x - digits[d - 1].x,
                      vantrel::kDigitAdvance * symbol.DigitScale(), 1e-3);
        }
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
    const auto operators = vantrel::test::ScanContent(page).operators;
    for (const char* colour : {"rg", "RG", "k", "K", "sc", "scn", "SC", "SCN",
                               "cs", "CS", "Tf", "Tj", "TJ", "BT"}) {
      EXPECT_EQ(operators.count(colour), 0u) << colour;
    }
    EXPECT_EQ(operators.count("g"), 1u);
  }
  EXPECT_EQ(pdf.find("DeviceRGB"), std::string::npos);
  EXPECT_EQ(pdf.find("/Font"), std::string::npos);
  // The frame, the ten digits and each digit pair at each place that a
  // label used: each defined once, whatever the number of labels.
  std::set<std::string> pairs;
  for (std::int32_t v = 0; v <= 99; ++v) {
    const std::string line = vantrel::SequenceLine(v);
    for (std::size_t p = 0; p < 7; ++p) {
      std::string pair = std::to_string(p);
      pair += line.substr(2 * p, 2);
      pairs.insert(pair);
    }
  }
  std::size_t forms = 0;
  for (auto at = pdf.find("/Subtype /Form"); at != std::string::npos;
       at = pdf.find("/Subtype /Form", at + 1)) {
    ++forms;
  }
  EXPECT_EQ(forms, 1 + 10 + pairs.size());
  EXPECT_EQ(pages[0].forms->size(), forms);
}

TEST(PdfLabelWriter, SheetsAreCompressedAndEveryLabelIsAFewFormNames) {
  LabelStyle style;
  style.moduleMm = 0.33;
  const std::string pdf = WritePdf(style, vantrel::test::Sheet3x10(), 0, 299);
  const auto pages = vantrel::test::ReadPdfPages(pdf);
  ASSERT_EQ(pages.size(), 10u);
  // A label: where it goes, the frame and its seven pairs.
  const auto painted = vantrel::test::ScanContent(pages[9].content);
  EXPECT_TRUE(painted.rects.empty());
  ASSERT_EQ(painted.forms.size(), 30u * 8u);
  const std::string line = vantrel::SequenceLine(299);
  EXPECT_EQ(painted.forms[29 * 8].name, "/F");
  for (std::size_t p = 0; p < 7; ++p) {
    std::string name = "/P";
    name += std::to_string(p);
    name += line.substr(2 * p, 2);
    EXPECT_EQ(painted.forms[29 * 8 + 1 + p].name, name);
  }
  if (vantrel::Deflater::Available()) {
    // Every page's content stream is Flate; its bytes say nothing plain.
    EXPECT_EQ(pdf.find(" cm /F Do"), std::string::npos);
    std::size_t deflated = 0;
    for (auto at = pdf.find("/Filter /FlateDecode /Length");
         at != std::string::npos;
         at = pdf.find("/Filter /FlateDecode /Length", at + 1)) {
      ++deflated;
    }
    EXPECT_GE(deflated, pages.size());
  }
}

TEST(PdfLabelWriter, PageTreeKeepsItsFanOutAndEveryPageInOrder) {
  // A fan-out of 3 makes deep trees from few pages; the default one the
  // same from many.
  const struct {
    int fanOut;
    std::int32_t pages;
    std::size_t depth;
  } cases[] = {
      {3, 1, 1},  {3, 3, 1},
      {3, 4, 2},  {3, 9, 2},
      {3, 10, 3}, {3, 28, 4},
      {2, 65, 7}, {vantrel::PdfStructure().pageTreeFanOut, 300, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fanOut) + " " + std::to_string(c.pages));
    vantrel::StringSink sink;
    LabelStyle style;
    style.digits = false;
    vantrel::PdfStructure structure;
    structure.pageTreeFanOut = c.fanOut;
    vantrel::PdfLabelWriter writer(
        sink, GoodSettings(style, vantrel::RollLayout(100, 40)), structure);
    for (std::int32_t v = 0; v < c.pages; ++v) {
      writer.Add(vantrel::SequenceLine(v));
    }
    writer.Finish();
    vantrel::test::PdfPageTree tree;
    const auto pages = vantrel::test::ReadPdfPages(sink.Bytes(), &tree);
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(c.pages));
    EXPECT_LE(tree.maxKids, static_cast<std::size_t>(c.fanOut));
    EXPECT_EQ(tree.depth, c.depth);
    // Each page holds its own label: the pair at the last place.
    for (std::int32_t v = 0; v < c.pages; ++v) {
      const auto forms =
          vantrel::test::ScanContent(pages[static_cast<std::size_t>(v)])
              .Forms("/P6");
      ASSERT_EQ(forms.size(), 1u);
      std::string name = "/P6";
      name += vantrel::SequenceLine(v).substr(12);
      EXPECT_EQ(forms[0].name, name);
    }
  }
}

TEST(PdfLabelWriter, CrossReferenceStreamsInSectionsAsWideAsTheFileNeeds) {
  const std::string pdf =
      WritePdf(LabelStyle(), vantrel::RollLayout(100, 40), 0, 3999);
  EXPECT_EQ(pdf.rfind("%PDF-1.5\n", 0), 0u);
  EXPECT_EQ(pdf.find("\nxref\n"), std::string::npos);
  EXPECT_EQ(pdf.find("trailer"), std::string::npos);
  const auto xref = pdf.find("/Type /XRef");
  ASSERT_NE(xref, std::string::npos);
  // Past 64 KiB and below 16 MiB: three bytes an offset (or an object
  // stream's number), and one of the index in that stream.
  ASSERT_GT(pdf.size(), 65536u);
  ASSERT_LT(pdf.size(), 16777216u);
  EXPECT_NE(pdf.find("/W [1 3 1]", xref), std::string::npos);
  EXPECT_EQ(vantrel::test::ReadPdfPages(pdf).size(), 4000u);

  // Small sections and object streams: each section lists the objects
  // written since the one before it, which it names in /Prev, and an
  // object stream may end in any of them; the reader finds every object
  // and page.
  const struct {
    std::size_t objects;
    int packed;
  } cases[] = {{1, 1}, {7, 3}, {7, 200}, {50, 2}, {50, 255}};
  for (const auto [objects, packed] : cases) {
    SCOPED_TRACE(std::to_string(objects) + " " + std::to_string(packed));
    vantrel::StringSink sink;
    vantrel::PdfStructure structure;
    structure.pageTreeFanOut = 4;
    structure.xrefSectionObjects = objects;
    structure.objectStreamObjects = packed;
    vantrel::PdfLabelWriter writer(
        sink, GoodSettings(LabelStyle(), vantrel::RollLayout(100, 40)),
        structure);
    for (std::int32_t v = 0; v < 60; ++v) {
      writer.Add(vantrel::SequenceLine(v));
    }
    writer.Finish();
    std::size_t sections = 0;
    for (auto at = sink.Bytes().find("/Type /XRef"); at != std::string::npos;
         at = sink.Bytes().find("/Type /XRef", at + 1)) {
      ++sections;
    }
    EXPECT_GT(sections, 120 / objects / 2);
    const auto pages = vantrel::test::ReadPdfPages(sink.Bytes());
    ASSERT_EQ(pages.size(), 60u);
    std::string last = "/P6";
    last += vantrel::SequenceLine(59).substr(12);
    EXPECT_EQ(vantrel::test::ScanContent(pages[59]).Forms("/P6")[0].name, last);
  }
}

TEST(PdfLabelWriter, FillsSheetsRowByRowAndEndsWithAPartialPage) {
  LabelStyle style;
  style.moduleMm = 0.33;
  const LabelLayout sheet = vantrel::test::Sheet3x10();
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
  const auto last = vantrel::test::ScanContent(pages[2]);
  EXPECT_EQ(Bars(last.rects, style.barHeightMm).size(), 5 * barsPerLabel);
  // The fourth label of a page (second row, first column) sits centred in
  // its cell.
  const auto first = vantrel::test::ScanContent(pages[0]);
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

// Copies 2 and skip 5 on a 3 x 10 sheet: line 0 on places 5 and 6, line 1
// on 7 and 8, ... line 12 on place 29 and then the second page's first
// place; row by row or column by column, each at its cell's centre.
TEST(PdfLabelWriter, CopiesAndSkipPlaceEachLabelAsThePlacementSays) {
  LabelStyle style;
  style.moduleMm = 0.33;
  const LabelLayout sheet = vantrel::A4Sheet(3, 10);
  for (const vantrel::FillOrder order :
       {vantrel::FillOrder::kRows, vantrel::FillOrder::kColumns}) {
    SCOPED_TRACE(order == vantrel::FillOrder::kRows ? "rows" : "columns");
    vantrel::PlacementOptions options;
    options.copies = 2;
    options.skip = 5;
    options.order = order;
    const vantrel::LabelSettings settings =
        GoodSettings(style, vantrel::CustomSheet(sheet), options);
    vantrel::StringSink sink;
    vantrel::PdfLabelWriter writer(sink, settings);
    for (std::int32_t v = 0; v <= 12; ++v) {
      writer.Add(vantrel::SequenceLine(v));
    }
    writer.Finish();
    EXPECT_EQ(writer.Labels(), 26u);
    EXPECT_EQ(writer.Pages(), 2u);
    const auto pages = vantrel::test::ReadPdfPages(sink.Bytes());
    ASSERT_EQ(pages.size(), 2u);
    const auto first = vantrel::test::PaintedLabels(pages[0]);
    const auto second = vantrel::test::PaintedLabels(pages[1]);
    ASSERT_EQ(first.size(), 25u);
    ASSERT_EQ(second.size(), 1u);
    const vantrel::SymbolLayout symbol(style);
    for (std::size_t n = 0; n < 26; ++n) {
      SCOPED_TRACE(n);
      const vantrel::LabelPlace at = settings.Placement().Place(n);
      const auto& label = n < 25 ? first[n] : second[0];
      EXPECT_EQ(at.page, n < 25 ? 0u : 1u);
      EXPECT_EQ(label.digits,
                vantrel::SequenceLine(static_cast<std::int32_t>(n / 2)));
      const vantrel::MmRect cell = sheet.Label(at.index);
      EXPECT_NEAR(label.x, cell.x + (cell.width - symbol.Width()) / 2, 0.001);
      EXPECT_NEAR(297 - label.y, cell.y + (cell.height - symbol.Height()) / 2,
                  0.001);
    }
    // The first label on the sixth place: row by row the second row's last
    // cell, column by column the first column's sixth.
    EXPECT_EQ(settings.Placement().Place(0).index,
              order == vantrel::FillOrder::kRows ? 5 : 15);
  }
}

// A page range (a jammed page printed again), several ranges or odd pages
// write those pages of the job only, each once and in the job's order,
// each label where the whole job has it; a range past the end stops at the
// job's last page.
TEST(PdfLabelWriter, APageRangeWritesThosePagesAsTheWholeJobHasThem) {
  LabelStyle style;
  style.moduleMm = 0.33;
  vantrel::PlacementOptions options;
  options.copies = 2;
  options.skip = 5;
  const vantrel::LabelSettings settings = GoodSettings(
      style, vantrel::CustomSheet(vantrel::A4Sheet(3, 10)), options);
  // 40 lines, 80 labels from the sixth place: pages of 25, 30 and 25.
  const struct {
    vantrel::PageSelection range;
    std::vector<std::size_t> labels;         // each page's
    std::vector<std::uint64_t> firstLabels;  // of each, copies counted
  } cases[] = {
      {vantrel::PageRange{0, UINT64_MAX}, {25, 30, 25}, {0, 25, 55}},
      {vantrel::PageRange{1, 1}, {30}, {25}},
      {vantrel::PageRange{1, 2}, {30, 25}, {25, 55}},
      {vantrel::PageRange{2, 9}, {25}, {55}},
      {vantrel::PageRange{0, 0}, {25}, {0}},
      {vantrel::PageSelection({{2, 2}, {0, 0}}, vantrel::PageParity::kAll),
       {25, 25},
       {0, 55}},
      {vantrel::PageSelection({}, vantrel::PageParity::kOdd),
       {25, 25},
       {0, 55}},
      {vantrel::PageSelection({}, vantrel::PageParity::kEven), {30}, {25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    vantrel::StringSink sink;
    vantrel::PdfLabelWriter writer(sink, settings, vantrel::PdfStructure(),
                                   c.range);
    for (std::int32_t v = 0; v < 40; ++v) {
      writer.Add(vantrel::SequenceLine(v));
    }
    writer.Finish();
    EXPECT_EQ(writer.Labels(), 80u);
    const auto pages = vantrel::test::ReadPdfPages(sink.Bytes());
    ASSERT_EQ(pages.size(), c.labels.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
      std::uint64_t n = c.firstLabels[p];
      const auto painted = vantrel::test::PaintedLabels(pages[p]);
      ASSERT_EQ(painted.size(), c.labels[p]);
      for (const auto& label : painted) {
        EXPECT_EQ(label.digits,
                  vantrel::SequenceLine(static_cast<std::int32_t>(n / 2)));
        ++n;
      }
    }
  }
}

// Cut and stack is written sheet by sheet, each label where the placement
// puts it; the pages asked for alone, a bad line refused as in rows, and
// lines offered in the job's order refused outright (they would land on
// the wrong sheets).
TEST(PdfLabelWriter, CutAndStackIsWrittenSheetBySheet) {
  vantrel::PlacementOptions options;
  options.order = vantrel::FillOrder::kStack;
  options.stackSheets = 2;
  const vantrel::LabelSettings settings =
      GoodSettings(LabelStyle(), vantrel::CustomSheet(vantrel::A4Sheet(2, 2)),
                   options)
          .ForLines(16);
  const vantrel::LabelPlacement& placement = settings.Placement();
  const struct {
    vantrel::PageSelection pages;
    std::vector<std::vector<std::int32_t>> sheets;
  } cases[] = {
      {vantrel::PageSelection(),
       {{0, 2, 4, 6}, {1, 3, 5, 7}, {8, 10, 12, 14}, {9, 11, 13, 15}}},
      {vantrel::PageSelection({}, vantrel::PageParity::kEven),
       {{1, 3, 5, 7}, {9, 11, 13, 15}}},
      {vantrel::PageRange{2, 2}, {{8, 10, 12, 14}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    vantrel::StringSink sink;
    vantrel::PdfLabelWriter writer(sink, settings, vantrel::PdfStructure(),
                                   c.pages);
    EXPECT_THROW(writer.Add(vantrel::SequenceLine(0)), std::logic_error);
    for (std::uint64_t page = 0; page < 4; ++page) {
      for (int index = 0; index < 4; ++index) {
        const auto label = placement.LabelAt({page, index});
        ASSERT_TRUE(label);
        EXPECT_THROW(writer.AddAt(*label, "0000001234568"),
                     std::invalid_argument);
        writer.AddAt(*label,
                     vantrel::SequenceLine(static_cast<std::int32_t>(*label)));
      }
    }
    writer.Finish();
    const auto pages = vantrel::test::ReadPdfPages(sink.Bytes());
    ASSERT_EQ(pages.size(), c.sheets.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
      std::vector<std::string> painted;
      for (const auto& label : vantrel::test::PaintedLabels(pages[p])) {
        painted.push_back(label.digits);
      }
      std::vector<std::string> expected;
      for (const std::int32_t n : c.sheets[p]) {
        expected.push_back(vantrel::SequenceLine(n));
      }
      EXPECT_EQ(painted, expected) << "page " << p;
    }
  }
}

TEST(PdfLabelWriter, ABadLineIsRefusedAndTheFileGoesOnWhole) {
  // Bad settings cannot reach a writer (LabelSettings refuses them); a bad
  // line throws and the file goes on as if it had not been offered.
  vantrel::StringSink kept;
  vantrel::PdfLabelWriter writer(
      kept, GoodSettings(LabelStyle(), vantrel::RollLayout(100, 40)));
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
  vantrel::PdfLabelWriter writer(
      sink, GoodSettings(LabelStyle(), vantrel::A4Sheet(2, 7)));
  writer.Finish();
  const auto pages = vantrel::test::ReadPdfPages(sink.Bytes());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(vantrel::test::ScanContent(pages[0]).rects.empty());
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
  vantrel::PdfLabelWriter writer(
      sink, GoodSettings(LabelStyle(), vantrel::RollLayout(100, 40)));
  EXPECT_THROW(
      {
        for (std::int32_t v = 0; v < 100000; ++v) {
          writer.Add(vantrel::SequenceLine(v));
        }
      },
      std::runtime_error);
}
