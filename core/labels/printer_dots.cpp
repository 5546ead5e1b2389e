// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/labels/printer_dots.h"

#include <algorithm>
#include <cmath>

#include "core/labels/itf.h"

namespace vantrel {

namespace {

constexpr double kMmPerInch = 25.4;

int NearestDots(double mm, int dpi) {
  return static_cast<int>(std::lround(mm * dpi / kMmPerInch));
}

}  // namespace

std::string PrinterDpiProblem(std::string_view given) {
  return "a resolução da impressora (" + std::string(given) +
         " dpi) está fora do intervalo de " + std::to_string(kMinPrinterDpi) +
         " a " + std::to_string(kMaxPrinterDpi) + " dpi";
}

double DotMm(int dpi) { return kMmPerInch / dpi; }

DotWidths SnapToDots(double moduleMm, double wideRatio, double reductionMm,
                     int dpi) {
  DotWidths dots;
  dots.narrow = std::max(1, NearestDots(moduleMm, dpi));
  // The ratio's limits in whole dots: for one dot, 3 is the only one.
  const auto narrow = static_cast<double>(dots.narrow);
  const auto fewest = static_cast<int>(std::ceil(kMinPrintWideRatio * narrow));
  const auto most = static_cast<int>(std::floor(kMaxWideRatio * narrow));
  dots.wide = std::clamp(static_cast<int>(std::lround(wideRatio * narrow)),
                         fewest, most);
  dots.reduction =
      std::clamp(NearestDots(reductionMm, dpi), 0, dots.narrow - 1);
  return dots;
}

double OnDotGrid(double mm, int dpi) {
  return static_cast<double>(std::llround(mm * dpi / kMmPerInch)) * DotMm(dpi);
}

}  // namespace vantrel
