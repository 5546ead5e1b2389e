// SPDX-License-Identifier: GPL-3.0-or-later
// The SVG of a label: sized in mm, bars exact, digits as shared paths, no
// text.
#include "core/output/svg_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "core/labels/itf.h"
#include "core/labels/label_symbol.h"
#include "core/labels/number_text.h"
#include "core/labels/paper_choice.h"
#include "core/labels/sheet_marks.h"
#include "core/output/output_sink.h"
#include "core/sequence/sequence.h"
#include "tests/support/label_settings_fixture.h"

using vantrel::LabelStyle;
using vantrel::test::GoodSettings;

namespace {

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

}  // namespace

TEST(SvgWriter, OneSymbolSizedInMillimetresWithOutlinedDigits) {
  LabelStyle style;
  style.barReductionMm = 0.05;
  vantrel::StringSink sink;
  const std::string line = "00000012345683";
  const std::string_view lines[] = {line};
  vantrel::WriteLabelsSvg(sink, GoodSettings(style, vantrel::SymbolPage()),
                          lines);
  const std::string& svg = sink.Bytes();
  const vantrel::SymbolLayout symbol(style);
  // 72.25 x 24.2... rounded up to 0.01 mm, the same figures as viewBox.
  const std::regex size(
      "width=\"([0-9.]+)mm\" height=\"([0-9.]+)mm\" viewBox=\"0 0 ([0-9.]+) "
      "([0-9.]+)\"");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, size));
  EXPECT_EQ(m[1], m[3]);
  EXPECT_EQ(m[2], m[4]);
  const double width = std::stod(m[1]);
  EXPECT_GE(width, symbol.Width());
  EXPECT_LE(width, symbol.Width() + 0.01);
  EXPECT_EQ(svg.find("<text"), std::string::npos);
  EXPECT_EQ(svg.find("font"), std::string::npos);
  // One path per digit used (0 1 2 3 4 5 6 8), 14 uses.
  EXPECT_EQ(Count(svg, "<path id=\"d"), 8u);
  EXPECT_EQ(Count(svg, "<use xlink:href=\"#d"), 14u);
  EXPECT_EQ(Count(svg, "<use xlink:href=\"#d3\""), 2u);
  // Bars: the rectangles of the bars' height, exact to 0.01 mm.
  const std::regex rect(
      "<rect x=\"([0-9.]+)\" y=\"[0-9.]+\" width=\"([0-9.]+)\" "
      "height=\"15\"/>");
  std::vector<double> widths;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect);
       it != std::sregex_iterator(); ++it) {
    widths.push_back(std::stod((*it)[2]));
  }
  const auto expected = vantrel::ItfWidths(line, style.wideRatio);
  ASSERT_EQ(widths.size(), (expected.size() + 1) / 2);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    EXPECT_NEAR(widths[i], expected[2 * i] * 0.5 - 0.05, 0.01);
  }
}

TEST(SvgWriter, APageOfLabelsAndItsRefusals) {
  LabelStyle style;
  style.moduleMm = 0.33;
  style.digits = false;
  const std::vector<std::string_view> lines = {"00000000000000",
                                               "00000000000013"};
  vantrel::StringSink sink;
  const vantrel::LabelSettings sheet =
      GoodSettings(style, vantrel::test::Sheet3x10());
  vantrel::WriteLabelsSvg(sink, sheet, lines);
  EXPECT_NE(sink.Bytes().find("width=\"210mm\" height=\"297mm\""),
            std::string::npos);
  EXPECT_EQ(Count(sink.Bytes(), "<g transform=\"translate("), 2u);
  EXPECT_EQ(sink.Bytes().find("<use"), std::string::npos);

  vantrel::StringSink none;
  const std::vector<std::string_view> many(31, "00000000000000");
  EXPECT_THROW(vantrel::WriteLabelsSvg(none, sheet, many),
               std::invalid_argument);
  const std::vector<std::string_view> bad = {"00000000000000", "123"};
  EXPECT_THROW(vantrel::WriteLabelsSvg(none, sheet, bad),
               std::invalid_argument);
  EXPECT_EQ(none.Bytes(), "");
}

// The page's places as the placement gives them: copies side by side from
// the skipped places on, and a refusal for what would need a second page.
TEST(SvgWriter, CopiesAndSkipOnItsOnePage) {
  LabelStyle style;
  style.moduleMm = 0.33;
  const vantrel::LabelLayout sheet = vantrel::A4Sheet(3, 10);
  vantrel::PlacementOptions options;
  options.copies = 2;
  options.skip = 5;
  const vantrel::LabelSettings settings =
      GoodSettings(style, vantrel::CustomSheet(sheet), options);
  const std::vector<std::string_view> line = {"00000000000000"};
  vantrel::StringSink sink;
  vantrel::WriteLabelsSvg(sink, settings, line);
  const vantrel::SymbolLayout symbol(style);
  std::string expected;
  for (const int index : {5, 6}) {
    const vantrel::MmRect place =
        sheet.SymbolIn(index, symbol.Width(), symbol.Height());
    expected += "<g transform=\"translate(" + vantrel::DecimalText(place.x, 3) +
                " " + vantrel::DecimalText(place.y, 3) + ")\">\n";
  }
  std::string found;
  const std::regex group(R"re(<g transform="translate\([^)]*\)">\n)re");
  for (auto it = std::sregex_iterator(sink.Bytes().begin(), sink.Bytes().end(),
                                      group);
       it != std::sregex_iterator(); ++it) {
    found += it->str();
  }
  EXPECT_EQ(found, expected);

  options.skip = 29;  // the copy would open a second page
  vantrel::StringSink none;
  EXPECT_THROW(
      vantrel::WriteLabelsSvg(
          none, GoodSettings(style, vantrel::CustomSheet(sheet), options),
          line),
      std::invalid_argument);
  EXPECT_EQ(none.Bytes(), "");
}

// On a tall label the symbol's group is turned about the box the settings
// give (its origin at the box's top right corner); on a wide one it is not
// turned at all.
TEST(SvgWriter, ATallLabelsSymbolIsTurnedAboutItsBox) {
  LabelStyle style;
  style.moduleMm = 0.33;
  style.barHeightMm = 10;
  const std::string line = vantrel::SequenceLine(4711);
  const std::string_view lines[] = {line};
  const std::regex group(
      R"re(<g transform="translate\(([-0-9.]+) ([-0-9.]+)\)( rotate\(90\))?">)re");
  const struct {
    vantrel::PaperChoice paper;
    bool turned;
  } cases[] = {{vantrel::RollPage(19, 51), true},
               {vantrel::RollPage(51, 19), false}};
  for (const auto& c : cases) {
    const vantrel::LabelSettings settings = GoodSettings(style, c.paper);
    ASSERT_EQ(settings.Turned(), c.turned);
    vantrel::StringSink sink;
    vantrel::WriteLabelsSvg(sink, settings, lines);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(sink.Bytes(), m, group));
    const vantrel::SymbolTransform to = settings.SymbolAt(0).Transform();
    EXPECT_NEAR(std::stod(m[1]), to.e, 0.001);
    EXPECT_NEAR(std::stod(m[2]), to.f, 0.001);
    EXPECT_EQ(m[3].matched, c.turned);
  }
}

// A sheet's cut marks and slug where the core places them, as the PDF has
// them; the slug's name is text of the user's, which XML must not take
// for markup.
TEST(SvgWriter, CutMarksAndTheSlugOfASheet) {
  LabelStyle style;
  style.moduleMm = 0.33;
  const vantrel::LabelLayout sheet = vantrel::test::Sheet3x10();
  vantrel::PlacementOptions options;
  options.order = vantrel::FillOrder::kStack;
  vantrel::SheetMarks marks;
  marks.cropMarks = true;
  marks.slug = true;
  marks.name = "Rifas <P&B>";
  std::string problem;
  const auto settings = vantrel::LabelSettings::Make(
      style, vantrel::CustomSheet(sheet), options, marks, problem);
  ASSERT_TRUE(settings) << problem;
  const std::vector<std::string_view> line = {"00000000000000"};
  vantrel::StringSink sink;
  vantrel::WriteLabelsSvg(sink, *settings, line);
  const std::string& svg = sink.Bytes();

  const vantrel::SheetMarkPlaces places =
      vantrel::PlaceSheetMarks(sheet, marks);
  ASSERT_FALSE(places.marks.empty());
  for (const vantrel::MmRect& mark : places.marks) {
    const std::string rect =
        "<rect x=\"" + vantrel::DecimalText(mark.x, 3) + "\" y=\"" +
        vantrel::DecimalText(mark.y, 3) + "\" width=\"" +
        vantrel::DecimalText(mark.width, 3) + "\" height=\"" +
        vantrel::DecimalText(mark.height, 3) + "\"/>";
    EXPECT_NE(svg.find(rect), std::string::npos) << rect;
  }
  ASSERT_TRUE(places.hasSlug);
  EXPECT_NE(
      svg.find("<text x=\"" + vantrel::DecimalText(places.slugX, 3) +
               "\" y=\"" + vantrel::DecimalText(places.slugBaseline, 3) + "\""),
      std::string::npos)
      << svg;
  EXPECT_NE(svg.find(">Rifas &lt;P&amp;B&gt; · Folha 1 de 1 · 00000000000000"
                     "</text>"),
            std::string::npos)
      << svg;
  EXPECT_EQ(Count(svg, "<text"), 1u);
}
