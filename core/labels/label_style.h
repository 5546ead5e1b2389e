// SPDX-License-Identifier: GPL-3.0-or-later
// How a symbol is printed on a label: its sizes in millimetres, with the
// limits that keep it readable (a refusal) and the ones that keep it within
// the logistics rules (a warning).
#pragma once

#include <string>
#include <vector>

#include "core/platform/errors.h"

namespace vantrel {

enum class Bearer {
  kNone,
  kTopBottom,  // a bar above and one below, across the quiet zones
  kBox,        // a frame around the bars and the quiet zones
};

struct LabelStyle {
  double moduleMm = 0.5;  // the narrow bar and space, X
  double wideRatio = 2.5;
  double barHeightMm = 15.0;
  // In narrow modules on each side; 10 is the least a reader needs, the
  // default keeps a margin for a label that is cut or placed off centre.
  double quietZoneModules = 12.0;
  Bearer bearer = Bearer::kTopBottom;
  double bearerMm = 1.5;
  // Taken from every bar's width (half on each side, spaces grow by as
  // much) where the ink spreads on the press.
  double barReductionMm = 0.0;
  bool digits = true;  // the line of digits under the bars
  // The printer's resolution, when the widths go to its whole dots
  // (SnapToDots); 0 for widths as given.
  int printerDpi = 0;
  // An ITF-14 of the GS1 logistics rules (the preset, --itf14): only these
  // are held to the logistics minimum module; a shop's own numbering
  // prints smaller as a matter of course.
  bool itf14 = false;

  bool operator==(const LabelStyle&) const = default;
};

// The limits, inclusive.
inline constexpr double kMinModuleMm = 0.17;
inline constexpr double kMaxModuleMm = 2.0;
inline constexpr double kMinBarHeightMm = 3.0;
inline constexpr double kMaxBarHeightMm = 300.0;
inline constexpr double kMinQuietZoneModules = 10.0;
inline constexpr double kMaxQuietZoneModules = 50.0;
inline constexpr double kMinBearerMm = 0.2;
inline constexpr double kMaxBearerMm = 10.0;
// The reduction goes from 0 to half the narrow module.

// Below these a warning, not a refusal.
inline constexpr double kLogisticsMinModuleMm = 0.495;
inline constexpr double kMinHeightShare = 0.15;  // of the symbol's width

// A setting outside its limits, in the words the user reads.
class LabelSettingsError : public SequenceError {
 public:
  using SequenceError::SequenceError;
};

// "ITF-14 logística": X 0.5 mm (0.495 the least), bars 31.75 mm, GS1's
// 4.83 mm box bearer.
LabelStyle Itf14LogisticsStyle();

// The first setting outside its limits, e.g. "o módulo estreito (5 mm) está
// fora do intervalo de 0,17 a 2 mm"; empty when every one is inside.
std::string StyleProblem(const LabelStyle& style);

// Throws LabelSettingsError with StyleProblem's text.
void CheckStyle(const LabelStyle& style);

// What is allowed but risky: X below the logistics minimum on an ITF-14,
// bars lower than 15 % of the symbol's width (quiet zones included). Meant
// for a style that passes CheckStyle.
std::vector<std::string> StyleWarnings(const LabelStyle& style);

}  // namespace vantrel
