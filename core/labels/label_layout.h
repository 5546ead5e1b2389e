// SPDX-License-Identifier: GPL-3.0-or-later
// Where the labels go on a page: one label per page (a roll or a label
// printer: the page is the label), or a sheet of columns x rows with
// margins and gaps, the label's size following from those.
#pragma once

#include <cstdint>
#include <string>

#include "core/labels/label_symbol.h"

namespace vantrel {

struct LabelLayout {
  double pageWidthMm = 0;
  double pageHeightMm = 0;
  int columns = 1;
  int rows = 1;
  double marginLeftMm = 0;
  double marginRightMm = 0;
  double marginTopMm = 0;
  double marginBottomMm = 0;
  double gapXMm = 0;  // between columns
  double gapYMm = 0;  // between rows

  int LabelsPerPage() const { return columns * rows; }
  // The pages that many labels fill, the last one perhaps in part.
  std::uint64_t Pages(std::uint64_t labels) const {
    const auto perPage = static_cast<std::uint64_t>(LabelsPerPage());
    return perPage == 0 ? 0 : labels / perPage + (labels % perPage != 0);
  }
  double LabelWidth() const;
  double LabelHeight() const;
  // The index-th label of a page, row by row from the top left; y down
  // from the top of the page.
  MmRect Label(int index) const;
  // Where a symbol of that size goes in it: centred.
  MmRect SymbolIn(int index, double symbolWidth, double symbolHeight) const;
  // Where that symbol goes in it: centred, then, for a printer's
  // resolution, moved across to the nearest dot of the page's grid, so that
  // its bars' edges fall on whole dots wherever the label is.
  MmRect SymbolIn(int index, const SymbolLayout& symbol) const;

  bool operator==(const LabelLayout&) const = default;
};

inline constexpr double kA4WidthMm = 210.0;
inline constexpr double kA4HeightMm = 297.0;
// US Letter, Carta in Brazil: 8.5 x 11 inches.
inline constexpr double kCartaWidthMm = 215.9;
inline constexpr double kCartaHeightMm = 279.4;
// A page from 5 mm up to 200 inches, the largest a PDF reader must take.
inline constexpr double kMinPageMm = 5.0;
inline constexpr double kMaxPageMm = 5080.0;
inline constexpr int kMaxColumnsOrRows = 100;

// One label per page of that size.
LabelLayout RollLayout(double widthMm, double heightMm);

// One label per page, the page the symbol's size rounded up to 0.01 mm (the
// symbol centred in it).
LabelLayout SymbolPageLayout(const SymbolLayout& symbol);

// Rounds up to 0.01 mm, leaving what is already on it alone.
double RoundUpToHundredth(double mm);

// What is wrong with the layout itself (a page too small or too large, a
// label of no size), in the words the user reads; empty when nothing.
std::string LayoutProblem(const LabelLayout& layout);

// The layout's problem, or else why the symbol does not fit its label:
// "o código (70,25 mm) não cabe na etiqueta (66,7 mm)". Empty when it fits.
std::string FitProblem(const LabelLayout& layout, const SymbolLayout& symbol);

}  // namespace vantrel
