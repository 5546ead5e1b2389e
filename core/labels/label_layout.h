// SPDX-License-Identifier: GPL-3.0-or-later
// Where the labels go on a page: one label per page (a roll or a label
// printer: the page is the label), or a sheet of columns x rows with
// margins and gaps, the label's size following from those.
#pragma once

#include <cstdint>
#include <string>

#include "core/labels/label_symbol.h"

namespace vantrel {

// How a symbol sits in its label: as drawn, or turned a quarter turn
// clockwise (its top facing right, the digits read from top to bottom),
// which a label taller than wide needs. Auto turns it only when it fits
// the label turned and not as drawn.
enum class Rotation { kAuto, kNone, kQuarter };

// Where a point of a symbol (mm from its own top left corner, y down) lands
// on the page (mm from the page's top left corner, y down): at
// (a x + c y + e, b x + d y + f), the matrix as PDF, SVG and Qt write it.
struct SymbolTransform {
  int a = 1;
  int b = 0;
  int c = 0;
  int d = 1;
  double e = 0;
  double f = 0;
};

// A symbol placed on a page: the box it takes there (its width and height
// swapped when it is turned) and whether it is turned.
struct SymbolPlace {
  MmRect box;
  bool turned = false;

  // The one way every renderer takes the symbol's own drawing to the page.
  SymbolTransform Transform() const;
};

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
  // Where that symbol goes in it, turned or not: centred, then, for a
  // printer's resolution, moved along its bars' direction of travel to the
  // nearest dot of the page's grid, so that its bars' edges fall on whole
  // dots wherever the label is.
  SymbolPlace SymbolIn(int index, const SymbolLayout& symbol,
                       bool turned = false) const;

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

// Whether the symbol goes turned in the layout's labels: as asked, or, for
// kAuto, when it fits them turned and not as drawn (fitting neither way:
// when the label is taller than wide, so that the refusal measures the way
// it would go). The one place this is decided; the writers, the printer
// and the preview follow it.
bool TurnsSymbol(const LabelLayout& layout, const SymbolLayout& symbol,
                 Rotation rotation);

// The layout's problem, or else why the symbol, turned as TurnsSymbol
// says, does not fit its label: "o código (70,25 mm) não cabe na etiqueta
// (66,7 mm)". Empty when it fits.
std::string FitProblem(const LabelLayout& layout, const SymbolLayout& symbol,
                       Rotation rotation = Rotation::kAuto);

}  // namespace vantrel
