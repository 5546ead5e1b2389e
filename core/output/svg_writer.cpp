// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/output/svg_writer.h"

#include <array>
#include <stdexcept>
#include <vector>

#include "core/labels/digit_outlines.h"
#include "core/labels/label_symbol.h"
#include "core/labels/number_text.h"
#include "core/labels/sheet_marks.h"
#include "core/output/mm_numbers.h"

namespace vantrel {

namespace {

// Font units, y flipped for SVG's downward axis.
std::string DigitPathData(const DigitOutline& outline) {
  std::string d;
  std::size_t point = 0;
  const auto put = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const OutlinePoint& p = outline.points[point++];
      d.push_back(' ');
      AppendDecimal(d, p.x, 0);
      d.push_back(' ');
      AppendDecimal(d, -p.y, 0);
    }
  };
  for (const char verb : outline.verbs) {
    if (!d.empty()) {
      d.push_back(' ');
    }
    d.push_back(verb);
    put(verb == 'C' ? 3 : verb == 'Z' ? 0 : 1);
  }
  return d;
}

// Text as XML character data or an attribute's value.
void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out.append("&amp;");
        break;
      case '<':
        out.append("&lt;");
        break;
      case '>':
        out.append("&gt;");
        break;
      case '"':
        out.append("&quot;");
        break;
      default:
        out.push_back(c);
        break;
    }
  }
}

}  // namespace

void WriteLabelsSvg(OutputSink& sink, const LabelSettings& given,
                    std::span<const std::string_view> lines) {
  // The whole job is here: its size, which cut and stack and the slug's
  // "Folha 1 de 1" need, is known.
  const LabelSettings settings = given.ForLines(lines.size());
  const LabelLayout& layout = settings.Layout();
  const SymbolLayout& symbol = settings.Symbol();
  const LabelPlacement& placement = settings.Placement();
  if (placement.Pages(lines.size()) > 1) {
    throw std::invalid_argument(
        "an SVG page holds " + std::to_string(layout.LabelsPerPage()) +
        " labels; these " + std::to_string(placement.Labels(lines.size())) +
        " take " + std::to_string(placement.Pages(lines.size())) + " pages");
  }
  // Every line's bars first: a bad one throws before any output.
  std::vector<std::vector<MmRect>> bars(lines.size());
  std::array<bool, 10> used{};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    symbol.Bars(lines[i], bars[i]);
    for (const char c : lines[i]) {
      used[static_cast<std::size_t>(c - '0')] = true;
    }
  }

  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" width=\"";
  AppendMm(out, layout.pageWidthMm);
  out.append("mm\" height=\"");
  AppendMm(out, layout.pageHeightMm);
  out.append("mm\" viewBox=\"0 0 ");
  AppendMm(out, layout.pageWidthMm);
  out.push_back(' ');
  AppendMm(out, layout.pageHeightMm);
  out.append("\">\n");
  if (lines.size() == 1) {
    out.append("<title>").append(lines[0]).append("</title>\n");
  }
  if (symbol.HasDigits()) {
    out.append("<defs>\n");
    for (std::size_t d = 0; d < used.size(); ++d) {
      if (used[d]) {
        out.append("<path id=\"d");
        AppendDecimal(out, static_cast<double>(d), 0);
        out.append("\" d=\"");
        out.append(DigitPathData(kDigitOutlines[d]));
        out.append("\"/>\n");
      }
    }
    out.append("</defs>\n");
  }
  out.append("<g fill=\"#000\" stroke=\"none\">\n");
  const int across = MmDecimals(symbol);
  std::uint64_t label = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (int copy = 0; copy < placement.Options().copies; ++copy) {
      const SymbolPlace place =
          settings.SymbolAt(placement.Place(label++).index);
      const SymbolTransform to = place.Transform();
      out.append("<g transform=\"translate(");
      AppendMm(out, to.e, place.turned ? kMmDecimals : across);
      out.push_back(' ');
      AppendMm(out, to.f, place.turned ? across : kMmDecimals);
      // Turned a quarter turn clockwise (y down): rotate(90) is
      // matrix(0 1 -1 0 0 0).
      out.append(place.turned ? ") rotate(90)\">\n" : ")\">\n");
      const auto rect = [&](const MmRect& r) {
        out.append("<rect x=\"");
        AppendMm(out, r.x, across);
        out.append("\" y=\"");
        AppendMm(out, r.y);
        out.append("\" width=\"");
        AppendMm(out, r.width, across);
        out.append("\" height=\"");
        AppendMm(out, r.height);
        out.append("\"/>\n");
      };
      for (const MmRect& bearer : symbol.Bearers()) {
        rect(bearer);
      }
      for (const MmRect& bar : bars[i]) {
        rect(bar);
      }
      if (symbol.HasDigits()) {
        for (std::size_t d = 0; d < lines[i].size(); ++d) {
          out.append("<use xlink:href=\"#d");
          out.push_back(lines[i][d]);
          out.append("\" transform=\"translate(");
          AppendMm(out, symbol.DigitX(d));
          out.push_back(' ');
          AppendMm(out, symbol.DigitBaseline());
          out.append(") scale(");
          AppendDecimal(out, symbol.DigitScale(), 9);
          out.append(")\"/>\n");
        }
      }
      out.append("</g>\n");
    }
  }
  const SheetMarkPlaces marks = PlaceSheetMarks(layout, settings.Marks());
  const auto rect = [&](const MmRect& r) {
    out.append("<rect x=\"");
    AppendMm(out, r.x);
    out.append("\" y=\"");
    AppendMm(out, r.y);
    out.append("\" width=\"");
    AppendMm(out, r.width);
    out.append("\" height=\"");
    AppendMm(out, r.height);
    out.append("\"/>\n");
  };
  for (const MmRect& mark : marks.marks) {
    rect(mark);
  }
  if (marks.hasSlug && !lines.empty()) {
    out.append("<text x=\"");
    AppendMm(out, marks.slugX);
    out.append("\" y=\"");
    AppendMm(out, marks.slugBaseline);
    out.append("\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"");
    AppendDecimal(out, kSlugSizeMm, 4);
    out.append("\">");
    AppendEscaped(out, SlugText(settings.Marks().name, 1, placement.JobPages(),
                                lines.front(), lines.back()));
    out.append("</text>\n");
  }
  out.append("</g>\n</svg>\n");
  sink.Write(out);
}

}  // namespace vantrel
