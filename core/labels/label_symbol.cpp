// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/labels/label_symbol.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/labels/digit_outlines.h"
#include "core/labels/itf.h"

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
      module_(style.moduleMm),
      ratio_(style.wideRatio),
      reduction_(style.barReductionMm),
      barHeight_(style.barHeightMm),
      digits_(style.digits) {
  const double x = style.moduleMm;
  const double bearer = style.bearer == Bearer::kNone ? 0 : style.bearerMm;
  const double side = style.bearer == Bearer::kBox ? bearer : 0;
  const double quiet = style.quietZoneModules * x;
  const double symbol = ItfSymbolModules(digitCount, style.wideRatio) * x;
  barsLeft_ = side + quiet;
  barsTop_ = bearer;
  width_ = 2 * side + 2 * quiet + symbol;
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
             4.0 + static_cast<double>(digitCount_ / 2) * PairModules(), bars);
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
             4.0 + static_cast<double>(place) * PairModules(), bars);
}

double SymbolLayout::PairModules() const {
  return ItfSymbolModules(2, ratio_) - ItfSymbolModules(0, ratio_);
}

void SymbolLayout::AppendBars(std::string_view elements, double at,
                              std::vector<MmRect>& bars) const {
  // Positions in modules, summed exactly for a ratio with few decimals,
  // then scaled once: no error builds up along the symbol.
  bool bar = true;
  for (const char element : elements) {
    const double width = element == 'w' ? ratio_ : 1.0;
    if (bar) {
      bars.push_back({barsLeft_ + at * module_ + reduction_ / 2, barsTop_,
                      width * module_ - reduction_, barHeight_});
    }
    at += width;
    bar = !bar;
  }
}

}  // namespace vantrel
