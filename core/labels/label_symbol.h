// SPDX-License-Identifier: GPL-3.0-or-later
// Where everything of one symbol goes, in millimetres from its top left
// corner, y downwards: bars, bearers, the digits' outlines. Every vector
// output and a printer draw from this, so they all draw the same symbol.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/labels/label_style.h"

namespace vantrel {

struct MmRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

class SymbolLayout {
 public:
  // For a style that passes CheckStyle (not checked here) and symbols of
  // digitCount digits, an even number.
  explicit SymbolLayout(const LabelStyle& style,
                        std::size_t digitCount = kLabelDigits);

  static constexpr std::size_t kLabelDigits = 14;

  // The whole drawing, quiet zones and box included.
  double Width() const { return width_; }
  double Height() const { return height_; }
  std::size_t DigitCount() const { return digitCount_; }

  // The narrow module and the wide:narrow ratio as drawn: the style's, or
  // with a printer's resolution, the whole dots nearest to them.
  double ModuleMm() const { return module_; }
  double WideRatio() const { return wide_ / narrow_; }
  // The printer's resolution the widths are in whole dots of; 0 for none.
  int Dpi() const { return dpi_; }
  // Where a symbol placed at x on a page goes: on the printer's dot grid
  // of that page, so that its bars' edges are too.
  double PlaceOnPage(double x) const;

  // The bearer rectangles, the same for every symbol.
  const std::vector<MmRect>& Bearers() const { return bearers_; }

  // The bars of digits (DigitCount() of them, 0-9 only; throws
  // std::invalid_argument otherwise) into bars, replacing what was there,
  // left to right, the bar width reduction applied. The vector is the
  // caller's, so that a run of labels reuses one.
  void Bars(std::string_view digits, std::vector<MmRect>& bars) const;

  // The same bars in pieces that repeat from symbol to symbol: the start
  // and stop bars, and the five bars of the digit pair at `place` (0 for
  // the first two digits), both in the symbol's coordinates. A pair's
  // bars depend on its two digits and its place only.
  void GuardBars(std::vector<MmRect>& bars) const;
  void PairBars(std::size_t place, std::string_view pair,
                std::vector<MmRect>& bars) const;

  // The digits' line: outlines scaled by DigitScale() (mm per font unit),
  // the i-th digit's origin at (DigitX(i), DigitBaseline()). Nothing to
  // draw when the style has no digits.
  bool HasDigits() const { return digits_; }
  double DigitScale() const { return digitScale_; }
  double DigitX(std::size_t i) const;
  double DigitBaseline() const { return baseline_; }

  // The top of the bars, and their height (the same for every bar).
  double BarsTop() const { return barsTop_; }
  double BarHeight() const { return barHeight_; }

 private:
  std::size_t digitCount_;
  // The bars of elements (ItfPattern's letters) from `at` units on, the
  // first one a bar, appended.
  void AppendBars(std::string_view elements, double at,
                  std::vector<MmRect>& bars) const;
  // The start pattern's width and a digit pair's, in units.
  double StartUnits() const { return 4 * narrow_; }
  double PairUnits() const { return 6 * narrow_ + 4 * wide_; }

  int dpi_;
  // Widths are counted in units: a narrow module is narrow_ of them and a
  // wide one wide_. Printer dots when the style names a resolution, so that
  // every edge falls on a whole dot; else the module, the ratio exact.
  double unit_;
  double narrow_;
  double wide_;
  double module_;
  // Taken from each bar: from its left side and in all, in mm.
  double reductionLeft_;
  double reduction_;
  double barsLeft_;
  double barsTop_;
  double barHeight_;
  double width_;
  double height_;
  std::vector<MmRect> bearers_;
  bool digits_;
  double digitScale_ = 0;
  double digitsLeft_ = 0;
  double baseline_ = 0;
};

}  // namespace vantrel
