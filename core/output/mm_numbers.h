// SPDX-License-Identifier: GPL-3.0-or-later
// How the vector writers put millimetres into their text: one precision for
// the PDF and the SVG, so that both draw the same edges.
#pragma once

#include <string>

#include "core/labels/label_symbol.h"
#include "core/labels/number_text.h"

namespace vantrel {

// Millimetres to a thousandth: far below any printer's dot, and bars stay
// exact to 0.01 mm whatever the rounding of their edges.
inline constexpr int kMmDecimals = 3;
// On a printer's dot grid the edges must land on the dots themselves: a
// rasteriser paints every pixel a shape touches, so an edge a thousandth
// of a millimetre past a dot (a tenth of a dot at 2400 dpi) gains a whole
// one. A millionth is below the rasterisers' own step of 1/256 dot.
inline constexpr int kDotGridMmDecimals = 6;

// The decimals of a symbol's edges across its bars.
inline int MmDecimals(const SymbolLayout& symbol) {
  return symbol.Dpi() == 0 ? kMmDecimals : kDotGridMmDecimals;
}

inline void AppendMm(std::string& out, double mm, int decimals = kMmDecimals) {
  AppendDecimal(out, mm, decimals);
}

}  // namespace vantrel
