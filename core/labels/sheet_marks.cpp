// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/labels/sheet_marks.h"

#include <algorithm>

#include "core/labels/number_text.h"

namespace vantrel {

namespace {

constexpr double kMinMarkMarginMm = kCropMarkOffsetMm + kMinCropMarkMm;
// Margins a little under a figure through their binary form still hold it.
constexpr double kSlackMm = 1e-6;

// The band the slug takes in a margin of that size, or 0.
double SlugRoom(double margin, bool cropMarks) {
  const double marks = cropMarks ? kMinMarkMarginMm : 0;
  return margin + kSlackMm >= marks + kSlugBandMm ? kSlugBandMm : 0;
}

// A mark's length in a margin, leaving the slug its band.
double MarkLength(double margin, double slugBand) {
  return std::min(kCropMarkMm, margin - kCropMarkOffsetMm - slugBand);
}

}  // namespace

std::string CropMarksProblem(const LabelLayout& layout) {
  const struct {
    const char* side;
    double mm;
  } margins[] = {{"de cima", layout.marginTopMm},
                 {"de baixo", layout.marginBottomMm},
                 {"da esquerda", layout.marginLeftMm},
                 {"da direita", layout.marginRightMm}};
  for (const auto& margin : margins) {
    if (margin.mm + kSlackMm < kMinMarkMarginMm) {
      return "as marcas de corte precisam de " + MmText(kMinMarkMarginMm) +
             " mm de margem em cada lado da folha, e a margem " + margin.side +
             " tem " + MmText(margin.mm) + " mm";
    }
  }
  return {};
}

SheetMarkPlaces PlaceSheetMarks(const LabelLayout& layout,
                                const SheetMarks& marks) {
  SheetMarkPlaces places;
  double bottomBand = 0;
  double topBand = 0;
  if (marks.slug) {
    bottomBand = SlugRoom(layout.marginBottomMm, marks.cropMarks);
    if (bottomBand == 0) {
      topBand = SlugRoom(layout.marginTopMm, marks.cropMarks);
    }
    const double cap = 0.72 * kSlugSizeMm;  // Helvetica's capitals
    if (bottomBand > 0) {
      places.hasSlug = true;
      places.slugBaseline = layout.pageHeightMm - bottomBand / 2 + cap / 2;
    } else if (topBand > 0) {
      places.hasSlug = true;
      places.slugBaseline = topBand / 2 + cap / 2;
    }
    places.slugX = layout.marginLeftMm;
  }
  if (!marks.cropMarks || !CropMarksProblem(layout).empty()) {
    return places;
  }
  const double top = MarkLength(layout.marginTopMm, topBand);
  const double bottom = MarkLength(layout.marginBottomMm, bottomBand);
  const double left = MarkLength(layout.marginLeftMm, 0);
  const double right = MarkLength(layout.marginRightMm, 0);
  const double half = kCropMarkWidthMm / 2;
  const double labelsTop = layout.marginTopMm;
  const double labelsBottom = layout.pageHeightMm - layout.marginBottomMm;
  const double labelsLeft = layout.marginLeftMm;
  const double labelsRight = layout.pageWidthMm - layout.marginRightMm;
  // Every edge of every column above and below the labels, of every row
  // beside them; where there is no gap two labels share their edge.
  std::vector<double> xs;
  for (int c = 0; c < layout.columns; ++c) {
    const MmRect label = layout.Label(c);
    xs.push_back(label.x);
    xs.push_back(label.x + label.width);
  }
  std::vector<double> ys;
  for (int r = 0; r < layout.rows; ++r) {
    const MmRect label = layout.Label(r * layout.columns);
    ys.push_back(label.y);
    ys.push_back(label.y + label.height);
  }
  const auto unique = [](std::vector<double>& edges) {
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end(),
                            [](double a, double b) { return b - a < 1e-6; }),
                edges.end());
  };
  unique(xs);
  unique(ys);
  for (const double x : xs) {
    places.marks.push_back(
        {x - half, labelsTop - kCropMarkOffsetMm - top, kCropMarkWidthMm, top});
    places.marks.push_back(
        {x - half, labelsBottom + kCropMarkOffsetMm, kCropMarkWidthMm, bottom});
  }
  for (const double y : ys) {
    places.marks.push_back({labelsLeft - kCropMarkOffsetMm - left, y - half,
                            left, kCropMarkWidthMm});
    places.marks.push_back(
        {labelsRight + kCropMarkOffsetMm, y - half, right, kCropMarkWidthMm});
  }
  return places;
}

std::string SlugWarning(const LabelLayout& layout, const SheetMarks& marks) {
  if (!marks.slug || PlaceSheetMarks(layout, marks).hasSlug) {
    return {};
  }
  const double needs =
      kSlugBandMm + (marks.cropMarks ? kCropMarkOffsetMm + kMinCropMarkMm : 0);
  return "a folha não tem margem para a identificação de cada folha (" +
         MmText(needs) + " mm embaixo ou em cima): ela fica de fora";
}

std::string SlugText(std::string_view name, std::uint64_t page,
                     std::optional<std::uint64_t> pages, std::string_view first,
                     std::string_view last) {
  std::string text;
  if (!name.empty()) {
    text.append(name).append(" \u00B7 ");
  }
  text.append("Folha ").append(std::to_string(page));
  if (pages) {
    text.append(" de ").append(std::to_string(*pages));
  }
  if (!first.empty()) {
    text.append(" \u00B7 ").append(first);
    if (last != first) {
      text.append(" a ").append(last);
    }
  }
  return text;
}

}  // namespace vantrel
