// SPDX-License-Identifier: GPL-3.0-or-later
// The label PDF as it prints: rasterised at 300 dpi by poppler and every
// label read back by zbar and ZXing as its own line, in order, on sheets
// and on a roll; in a printer's dots, rasterised by Ghostscript without
// smoothing as a thermal printer prints it; and the file as prepress tools
// see it (qpdf's structure check, pdffonts). A missing tool skips its test
// with a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/labels/label_layout.h"
#include "core/labels/paper_choice.h"
#include "core/labels/sheet_marks.h"
#include "core/output/pdf_writer.h"
#include "core/sequence/sequence.h"
#include "tests/support/label_settings_fixture.h"
#include "tests/support/page_images.h"
#include "tests/support/readers.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using vantrel::LabelLayout;
using vantrel::LabelStyle;
using vantrel::test::Crop;
using vantrel::test::FindTool;
using vantrel::test::GrayImage;
using vantrel::test::ReadPgm;

namespace {

constexpr int kDpi = 300;

// The image a quarter turn anticlockwise: a symbol turned clockwise on
// its label back as drawn, so that a reader set up for horizontal bars
// reads it and the digits' order is checked too.
GrayImage Unturned(const GrayImage& turned) {
  GrayImage image;
  image.width = turned.height;
  image.height = turned.width;
  image.pixels.resize(turned.pixels.size());
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The image's top row is the turned one's right column.
      image.pixels[static_cast<std::size_t>(y) *
                       static_cast<std::size_t>(image.width) +
                   static_cast<std::size_t>(x)] =
          turned.pixels[static_cast<std::size_t>(x) *
                            static_cast<std::size_t>(turned.width) +
                        static_cast<std::size_t>(turned.width - 1 - y)];
    }
  }
  return image;
}

class PdfReadBack : public ::testing::Test {
 protected:
  void SetUp() override {
    pdftoppm_ = FindTool("pdftoppm");
    if (pdftoppm_.empty()) {
      GTEST_SKIP() << "pdftoppm not found (poppler-utils): read-back skipped";
    }
  }

  // Writes the labels of first..last, rasterises every page (with poppler,
  // or with Ghostscript at ghostscriptDpi, every pixel black or white) and
  // checks that each label reads as its line.
  void ReadEveryLabel(const LabelStyle& style, const LabelLayout& layout,
                      std::int32_t first, std::int32_t last,
                      int fanOut = vantrel::PdfStructure().pageTreeFanOut,
                      int ghostscriptDpi = 0) {
    fs::remove_all(tmp_.Path() / "pages");
    fs::create_directory(tmp_.Path() / "pages");
    vantrel::StringSink sink;
    vantrel::PdfStructure structure;
    structure.pageTreeFanOut = fanOut;
    structure.xrefSectionObjects = 100;  // several sections
    const vantrel::LabelSettings settings =
        vantrel::test::GoodSettings(style, layout);
    turned_ = settings.Turned();
    vantrel::PdfLabelWriter writer(sink, settings, structure);
    for (std::int32_t v = first; v <= last; ++v) {
      writer.Add(vantrel::SequenceLine(v));
    }
    writer.Finish();
    const fs::path pdf = tmp_.Path() / "labels.pdf";
    vantrel::test::WriteFile(pdf, sink.Bytes());
    const int dpi = ghostscriptDpi != 0 ? ghostscriptDpi : kDpi;
    const auto result =
        ghostscriptDpi != 0
            ? vantrel::test::RunProgram(
                  FindTool("gs"),
                  {"-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pgmraw",
                   "-r" + std::to_string(dpi), "-dGraphicsAlphaBits=1",
                   "-dTextAlphaBits=1",
                   "-sOutputFile=" +
                       (tmp_.Path() / "pages" / "page-%04d.pgm").string(),
                   pdf.string()})
            : vantrel::test::RunProgram(
                  pdftoppm_, {"-r", std::to_string(dpi), "-gray", pdf.string(),
                              (tmp_.Path() / "pages" / "page").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(tmp_.Path() / "pages")) {
      if (entry.path().extension() == ".pgm") {
        pages.push_back(entry.path());
      }
    }
    std::sort(pages.begin(), pages.end());  // zero-padded numbers
    const auto perPage = static_cast<std::size_t>(layout.LabelsPerPage());
    const auto count = static_cast<std::size_t>(last - first + 1);
    ASSERT_EQ(pages.size(), (count + perPage - 1) / perPage);
    std::size_t label = 0;
    for (const fs::path& file : pages) {
      const GrayImage page = ReadPgm(file);
      for (std::size_t i = 0; i < perPage && label < count; ++i, ++label) {
        const std::string line =
            vantrel::SequenceLine(first + static_cast<std::int32_t>(label));
        GrayImage cell = Crop(page, layout.Label(static_cast<int>(i)), dpi);
        if (turned_) {
          cell = Unturned(cell);
        }
        EXPECT_EQ(vantrel::test::ReadWithZbar(cell), line)
            << file << " label " << i;
        EXPECT_EQ(vantrel::test::ReadWithZxing(cell), line)
            << file << " label " << i;
      }
    }
  }

  // The pages of a PDF as poppler rasterises them at kDpi, in order.
  std::vector<GrayImage> Rasterise(const std::string& bytes) {
    const fs::path folder = tmp_.Path() / "raster";
    fs::remove_all(folder);
    fs::create_directory(folder);
    const fs::path pdf = folder / "labels.pdf";
    vantrel::test::WriteFile(pdf, bytes);
    const auto result = vantrel::test::RunProgram(
        pdftoppm_, {"-r", std::to_string(kDpi), "-gray", pdf.string(),
                    (folder / "page").string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".pgm") {
        files.push_back(entry.path());
      }
    }
    std::sort(files.begin(), files.end());
    std::vector<GrayImage> pages;
    for (const fs::path& file : files) {
      pages.push_back(ReadPgm(file));
    }
    return pages;
  }

  fs::path pdftoppm_;
  vantrel::test::TempDir tmp_;
  bool turned_ = false;  // the last job's symbols, as its settings say
};

}  // namespace

TEST_F(PdfReadBack, EveryLabelOfA4SheetsReadsAsItsLine) {
  LabelStyle style;
  style.moduleMm = 0.33;  // the 3 x 10 sheet's usual setting
  ReadEveryLabel(style, vantrel::test::Sheet3x10(), 4711000, 4711299);
}

TEST_F(PdfReadBack, EveryLabelOfAnotherSheetWithInkGainReduction) {
  LabelStyle style;
  style.moduleMm = 0.4;
  style.wideRatio = 2.25;
  style.barReductionMm = 0.06;
  style.bearer = vantrel::Bearer::kNone;
  ReadEveryLabel(style, vantrel::A4Sheet(2, 7), 999999900, 999999999);
}

TEST_F(PdfReadBack, EveryLabelOfARollReadsAsItsLine) {
  // One label per page of the symbol's size, its pages in a tree four
  // levels deep, and the logistics preset on a label printer's 110 x 60 mm
  // page.
  ReadEveryLabel(LabelStyle(),
                 vantrel::SymbolPageLayout(vantrel::SymbolLayout(LabelStyle())),
                 0, 199, 5);
  ReadEveryLabel(vantrel::Itf14LogisticsStyle(), vantrel::RollLayout(110, 60),
                 1234560, 1234579);
}

TEST_F(PdfReadBack, InAPrintersDotsEveryLabelReadsWithoutSmoothing) {
  // A thermal printer does not blur: at 300 dpi a 0.33 mm module printed as
  // it falls gives bars of 5 dots and spaces of 3, which zbar does not
  // read. In whole dots, on sheets whose labels are off the dot grid, with
  // and without the ink gain reduction.
  if (FindTool("gs").empty()) {
    GTEST_SKIP() << "gs not found (ghostscript): read-back in dots skipped";
  }
  for (const int dpi : {203, 300}) {
    for (const double reduction : {0.0, 0.08}) {
      SCOPED_TRACE(std::to_string(dpi) + " dpi, reduction " +
                   std::to_string(reduction));
      LabelStyle style;
      style.moduleMm = 0.33;
      style.barReductionMm = reduction;
      style.printerDpi = dpi;
      ReadEveryLabel(style, vantrel::test::Sheet3x10(), 4711000, 4711059,
                     vantrel::PdfStructure().pageTreeFanOut, dpi);
      style.wideRatio = 3;
      style.bearer = vantrel::Bearer::kBox;
      ReadEveryLabel(style, vantrel::A4Sheet(2, 7), 999999900, 999999927,
                     vantrel::PdfStructure().pageTreeFanOut, dpi);
    }
  }
}

// A label taller than wide (Dymo 11355, 19 x 51 mm) takes the symbol only
// turned: every label reads as its line once turned back, rasterised
// smoothly and, in a thermal printer's dots, without smoothing.
TEST_F(PdfReadBack, OnATallLabelTheTurnedSymbolReads) {
  const std::optional<vantrel::PaperChoice> dymo =
      vantrel::SheetFromId("Dymo 11355");
  ASSERT_TRUE(dymo);
  LabelStyle style;
  style.moduleMm = 0.33;
  style.barHeightMm = 10;
  const LabelLayout layout = dymo->Layout(vantrel::SymbolLayout(style));
  ReadEveryLabel(style, layout, 4711000, 4711004);
  EXPECT_TRUE(turned_);
  if (FindTool("gs").empty()) {
    GTEST_SKIP() << "gs not found (ghostscript): read-back in dots skipped";
  }
  style.printerDpi = 300;
  ReadEveryLabel(style, layout, 999999990, 999999994,
                 vantrel::PdfStructure().pageTreeFanOut, 300);
  EXPECT_TRUE(turned_);
}

// Cut and stack as it prints: every place of every sheet read by zbar as
// the number that keeps each pile a run, in one block and in blocks.
TEST_F(PdfReadBack, CutAndStackEveryPlaceReadsAsItsNumber) {
  using Sheets = std::vector<std::vector<std::int32_t>>;
  const struct {
    int stackSheets;
    std::int32_t last;  // from 0
    Sheets sheets;
  } cases[] = {
      {0, 7, {{0, 2, 4, 6}, {1, 3, 5, 7}}},
      {2, 15, {{0, 2, 4, 6}, {1, 3, 5, 7}, {8, 10, 12, 14}, {9, 11, 13, 15}}},
  };
  const LabelLayout sheet = vantrel::A4Sheet(2, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stackSheets);
    vantrel::PlacementOptions options;
    options.order = vantrel::FillOrder::kStack;
    options.stackSheets = c.stackSheets;
    const auto lines = static_cast<std::uint64_t>(c.last) + 1;
    const vantrel::LabelSettings settings =
        vantrel::test::GoodSettings(LabelStyle(), vantrel::CustomSheet(sheet),
                                    options)
            .ForLines(lines);
    vantrel::StringSink sink;
    vantrel::PdfLabelWriter writer(sink, settings);
    const vantrel::LabelPlacement& placement = settings.Placement();
    for (std::uint64_t page = 0; page < placement.Pages(lines); ++page) {
      for (int index = 0; index < 4; ++index) {
        if (const auto label = placement.LabelAt({page, index})) {
          writer.AddAt(
              *label, vantrel::SequenceLine(static_cast<std::int32_t>(*label)));
        }
      }
    }
    writer.Finish();
    const std::vector<GrayImage> pages = Rasterise(sink.Bytes());
    ASSERT_EQ(pages.size(), c.sheets.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
      for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(
            vantrel::test::ReadWithZbar(
                Crop(pages[p], sheet.Label(index), kDpi)),
            vantrel::SequenceLine(c.sheets[p][static_cast<std::size_t>(index)]))
            << "sheet " << p + 1 << " place " << index;
      }
    }
  }
}

TEST(PdfTools, QpdfFindsNoErrorAndPdffontsNoFont) {
  const fs::path qpdf = FindTool("qpdf");
  const fs::path pdffonts = FindTool("pdffonts");
  if (qpdf.empty() || pdffonts.empty()) {
    GTEST_SKIP() << "qpdf or pdffonts not found (qpdf, poppler-utils)";
  }
  // Sheets, and a roll whose page tree is deep and whose cross-reference
  // comes in many sections, and a volume past the job's first page (small
  // object streams, pages numbered as the job's): qpdf reads them, every
  // object and the tree.
  LabelStyle sheetStyle;
  sheetStyle.moduleMm = 0.33;
  const struct {
    const char* name;
    LabelStyle style;
    LabelLayout layout;
    vantrel::PdfStructure structure;
    std::int32_t labels;
    vantrel::PageSelection pages;
  } cases[] = {
      {"sheets", sheetStyle, vantrel::test::Sheet3x10(), {}, 100, {}},
      {"roll", LabelStyle(), vantrel::RollLayout(100, 40), {3, 16}, 100, {}},
      {"volume",
       LabelStyle(),
       vantrel::RollLayout(100, 40),
       {4, 16, 3, true},
       100,
       vantrel::PageRange{40, 99}},
  };
  vantrel::test::TempDir tmp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vantrel::StringSink sink;
    vantrel::PdfLabelWriter writer(
        sink, vantrel::test::GoodSettings(c.style, c.layout), c.structure,
        c.pages);
    for (std::int32_t v = 0; v < c.labels; ++v) {
      writer.Add(vantrel::SequenceLine(v));
    }
    writer.Finish();
    const fs::path pdf = tmp.Path() / "labels.pdf";
    vantrel::test::WriteFile(pdf, sink.Bytes());

    const auto check =
        vantrel::test::RunProgram(qpdf, {"--check", pdf.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors"),
              std::string::npos)
        << check.out;
    EXPECT_EQ(check.err, "");
    const auto pages =
        vantrel::test::RunProgram(qpdf, {"--show-npages", pdf.string()});
    EXPECT_EQ(pages.out, std::to_string(writer.Pages()) + "\n");
    const auto fonts = vantrel::test::RunProgram(pdffonts, {pdf.string()});
    EXPECT_EQ(fonts.exitCode, 0) << fonts.err;
    // Only the two heading lines.
    EXPECT_EQ(std::count(fonts.out.begin(), fonts.out.end(), '\n'), 2)
        << fonts.out;
  }
}

// A sheet with cut marks and a slug: still whole for qpdf, and its one
// font the slug's standard Helvetica, which no file needs to carry.
TEST(PdfTools, TheSlugsFontIsTheStandardHelveticaAlone) {
  const fs::path qpdf = FindTool("qpdf");
  const fs::path pdffonts = FindTool("pdffonts");
  if (qpdf.empty() || pdffonts.empty()) {
    GTEST_SKIP() << "qpdf or pdffonts not found (qpdf, poppler-utils)";
  }
  vantrel::PlacementOptions options;
  options.order = vantrel::FillOrder::kStack;
  vantrel::SheetMarks marks;
  marks.cropMarks = true;
  marks.slug = true;
  marks.name = "Rifas de São João";
  std::string problem;
  LabelStyle style;
  style.moduleMm = 0.33;
  const auto settings = vantrel::LabelSettings::Make(
      style, vantrel::CustomSheet(vantrel::test::Sheet3x10()), options, marks,
      problem);
  ASSERT_TRUE(settings) << problem;
  const vantrel::LabelSettings job = settings->ForLines(100);
  vantrel::StringSink sink;
  vantrel::PdfLabelWriter writer(sink, job);
  const vantrel::LabelPlacement& placement = job.Placement();
  for (std::uint64_t page = 0; page < placement.Pages(100); ++page) {
    for (int index = 0; index < 30; ++index) {
      if (const auto label = placement.LabelAt({page, index})) {
        writer.AddAt(*label,
                     vantrel::SequenceLine(static_cast<std::int32_t>(*label)));
      }
    }
  }
  writer.Finish();
  vantrel::test::TempDir tmp;
  const fs::path pdf = tmp.Path() / "slug.pdf";
  vantrel::test::WriteFile(pdf, sink.Bytes());
  const auto check = vantrel::test::RunProgram(qpdf, {"--check", pdf.string()});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  const auto fonts = vantrel::test::RunProgram(pdffonts, {pdf.string()});
  EXPECT_EQ(fonts.exitCode, 0) << fonts.err;
  EXPECT_EQ(std::count(fonts.out.begin(), fonts.out.end(), '\n'), 3)
      << fonts.out;
  EXPECT_NE(fonts.out.find("Helvetica"), std::string::npos) << fonts.out;
}
