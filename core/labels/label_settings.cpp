// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/labels/label_settings.h"

namespace vantrel {

std::optional<LabelSettings> LabelSettings::Make(const LabelStyle& style,
                                                 const PaperChoice& paper,
                                                 std::string& problem) {
  // The symbol's geometry means something only for a style inside its
  // limits, so the style comes first.
  problem = StyleProblem(style);
  if (!problem.empty()) {
    return std::nullopt;
  }
  const SymbolLayout symbol(style);
  const LabelLayout layout = paper.Layout(symbol);
  problem = FitProblem(layout, symbol);
  if (!problem.empty()) {
    return std::nullopt;
  }
  return LabelSettings(style, paper, symbol, layout);
}

LabelSettings::LabelSettings(const LabelStyle& style, const PaperChoice& paper,
                             const SymbolLayout& symbol,
                             const LabelLayout& layout)
    : style_(style), paper_(paper), symbol_(symbol), layout_(layout) {}

}  // namespace vantrel
