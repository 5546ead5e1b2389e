// SPDX-License-Identifier: GPL-3.0-or-later
// A printer's dots: a thermal or laser printer does not blur, so a bar of
// 3.9 dots prints as 3 or 5 and a symbol of thin modules comes out with
// bars too wide and spaces too narrow. Given its resolution, the symbol's
// widths are chosen in whole dots instead.
#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// The resolutions taken, inclusive; 0 stands for none (widths as given).
inline constexpr int kMinPrinterDpi = 100;
inline constexpr int kMaxPrinterDpi = 2400;

// Why a resolution (as given) is refused: "a resolução da impressora (50
// dpi) está fora do intervalo de 100 a 2400 dpi".
std::string PrinterDpiProblem(std::string_view given);

// The narrow module, the wide element and the bar reduction in dots.
struct DotWidths {
  int narrow = 0;
  int wide = 0;
  int reduction = 0;  // taken from each bar, given to each space

  double Ratio() const { return static_cast<double>(wide) / narrow; }
};

// One dot in millimetres.
double DotMm(int dpi);

// The nearest whole dots to the module, at least one; the nearest to
// ratio x narrow for the wide element, kept within the printable ratios
// (2.25 to 3); the nearest to the reduction, leaving every bar at least one
// dot. For a dpi within the limits and a module above 0.
DotWidths SnapToDots(double moduleMm, double wideRatio, double reductionMm,
                     int dpi);

// mm moved to the nearest dot of a grid that starts at 0.
double OnDotGrid(double mm, int dpi);

}  // namespace vantrel
