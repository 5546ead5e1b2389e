// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/labels/label_symbol.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/labels/digit_outlines.h"
#include "core/labels/itf.h"
#include "core/labels/printer_dots.h"

namespace vantrel {

namespace {

// The digits' em: six modules, and never below 2.5 mm (about 1.9 mm for the
// digits' own height), the smallest a person reads off a label comfortably.
// Two modules between the bars (or the bottom bearer) and the digits.
constexpr double kDigitEmModules = 6.0;
constexpr double kMinDigitEmMm = 2.5;
constexpr double kDigitGapModules = 2.0;

}  // namespace

SymbolLayout::SymbolLayout(const LabelStyle& style, std::size_t digitCount)
    : digitCount_(digitCount),
      dpi_(style.printerDpi),
      unit_(style.moduleMm),
      narrow_(1),
      wide_(style.wideRatio),
      module_(style.moduleMm),
      reductionLeft_(style.barReductionMm / 2),
      reduction_(style.barReductionMm),
      barHeight_(style.barHeightMm),
      digits_(style.digits) {
  if (dpi_ != 0) {
    const DotWidths dots =
        SnapToDots(style.moduleMm, style.wideRatio, style.barReductionMm, dpi_);
    unit_ = DotMm(dpi_);
    narrow_ = dots.narrow;
    wide_ = dots.wide;
    module_ = narrow_ * unit_;
    // A dot cannot be split: an odd one comes off the bar's right side.
    reductionLeft_ = (dots.reduction / 2) * unit_;
    reduction_ = dots.reduction * unit_;
  }
  const double x = module_;
  const double bearer = style.bearer == Bearer::kNone ? 0 : style.bearerMm;
  const double side = style.bearer == Bearer::kBox ? bearer : 0;
  const double quiet = style.quietZoneModules * x;
  const double symbol =
      ItfSymbolModules(digitCount, wide_ / narrow_) * narrow_ * unit_;
  barsTop_ = bearer;
  if (dpi_ == 0) {
    barsLeft_ = side + quiet;
    width_ = 2 * side + 2 * quiet + symbol;
  } else {
    // The bars start on a whole dot of the symbol's own grid.
    barsLeft_ = OnDotGrid(side + quiet, dpi_);
    width_ = 2 * barsLeft_ + symbol;
  }
  const double bearersBottom = barsTop_ + barHeight_ + bearer;
  height_ = bearersBottom;
  if (bearer > 0) {
    bearers_.push_back({0, 0, width_, bearer});
    bearers_.push_back({0, barsTop_ + barHeight_, width_, bearer});
    if (style.bearer == Bearer::kBox) {
      bearers_.push_back({0, bearer, bearer, barHeight_});
      bearers_.push_back({width_ - bearer, bearer, bearer, barHeight_});
    }
  }
  if (digits_) {
    const double em = std::max(kMinDigitEmMm, kDigitEmModules * x);
    digitScale_ = em / kDigitUnitsPerEm;
    const double lineWidth =
        static_cast<double>(digitCount) * kDigitAdvance * digitScale_;
    digitsLeft_ = (width_ - lineWidth) / 2;
    baseline_ = bearersBottom + kDigitGapModules * x + kDigitTop * digitScale_;
    height_ = baseline_ - kDigitBottom * digitScale_;
  }
}

double SymbolLayout::DigitX(std::size_t i) const {
  return digitsLeft_ + static_cast<double>(i) * kDigitAdvance * digitScale_;
}

void SymbolLayout::Bars(std::string_view digits,
                        std::vector<MmRect>& bars) const {
  if (digits.size() != digitCount_) {
    throw std::invalid_argument("a label holds " + std::to_string(digitCount_) +
                                " digits, not " +
                                std::to_string(digits.size()));
  }
  const std::string pattern = ItfPattern(digits);
  bars.clear();
  AppendBars(pattern, 0, bars);
}

void SymbolLayout::GuardBars(std::vector<MmRect>& bars) const {
  const std::string pattern = ItfPattern("");  // start then stop
  bars.clear();
  AppendBars(std::string_view(pattern).substr(0, 4), 0, bars);
  AppendBars(std::string_view(pattern).substr(4),
             StartUnits() + static_cast<double>(digitCount_ / 2) * PairUnits(),
             bars);
}

void SymbolLayout::PairBars(std::size_t place, std::string_view pair,
                            std::vector<MmRect>& bars) const {
  if (pair.size() != 2 || 2 * place >= digitCount_) {
    throw std::invalid_argument("no digit pair \"" + std::string(pair) +
                                "\" at place " + std::to_string(place));
  }
  const std::string pattern = ItfPattern(pair);
  bars.clear();
  AppendBars(std::string_view(pattern).substr(4, 10),
             StartUnits() + static_cast<double>(place) * PairUnits(), bars);
}

double SymbolLayout::PlaceOnPage(double x) const {
  return dpi_ == 0 ? x : OnDotGrid(x, dpi_);
}

void SymbolLayout::AppendBars(std::string_view elements, double at,
                              std::vector<MmRect>& bars) const {
  // Positions in units, summed exactly (whole dots, or a ratio with few
  // decimals), then scaled once: no error builds up along the symbol.
  bool bar = true;
  for (const char element : elements) {
    const double width = element == 'w' ? wide_ : narrow_;
    if (bar) {
      bars.push_back({barsLeft_ + at * unit_ + reductionLeft_, barsTop_,
                      width * unit_ - reduction_, barHeight_});
    }
    at += width;
    bar = !bar;
  }
}

}  // namespace vantrel
