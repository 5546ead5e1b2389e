// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/labels/label_settings.h"

#include <algorithm>
#include <cmath>

#include "core/labels/number_text.h"

namespace vantrel {

std::optional<LabelSettings> LabelSettings::Make(const LabelStyle& style,
                                                 const PaperChoice& paper,
                                                 std::string& problem) {
  return Make(style, paper, PlacementOptions(), problem);
}

std::optional<LabelSettings> LabelSettings::Make(
    const LabelStyle& style, const PaperChoice& paper,
    const PlacementOptions& options, std::string& problem) {
  return Make(style, paper, options, SheetMarks(), problem);
}

std::optional<LabelSettings> LabelSettings::Make(
    const LabelStyle& style, const PaperChoice& paper,
    const PlacementOptions& options, const SheetMarks& marks,
    std::string& problem) {
  // The symbol's geometry means something only for a style inside its
  // limits, so the style comes first.
  problem = StyleProblem(style);
  if (!problem.empty()) {
    return std::nullopt;
  }
  const SymbolLayout symbol(style);
  const LabelLayout layout = paper.Layout(symbol);
  problem = FitProblem(layout, symbol, options.rotation);
  if (!problem.empty()) {
    // A shop fits a symbol to its stock by the module: say which one.
    if (LayoutProblem(layout).empty()) {
      if (const std::optional<double> module =
              LargestFittingModule(style, paper, options.rotation)) {
        problem +=
            "; cabe com o módulo estreito de até " + MmText(*module) + " mm";
      }
    }
    return std::nullopt;
  }
  // The places of a page are known once the paper is good.
  problem = PlacementProblem(options, layout);
  if (!problem.empty()) {
    return std::nullopt;
  }
  if (marks.cropMarks) {
    problem = CropMarksProblem(layout);
    if (!problem.empty()) {
      return std::nullopt;
    }
  }
  return LabelSettings(style, paper, symbol, layout, options, marks);
}

LabelSettings::LabelSettings(const LabelStyle& style, const PaperChoice& paper,
                             const SymbolLayout& symbol,
                             const LabelLayout& layout,
                             const PlacementOptions& options,
                             const SheetMarks& marks)
    : style_(style),
      paper_(paper),
      symbol_(symbol),
      layout_(layout),
      turned_(TurnsSymbol(layout, symbol, options.rotation)),
      placement_(layout, options),
      marks_(marks) {}

LabelSettings LabelSettings::ForLines(std::uint64_t lines) const {
  LabelSettings settings = *this;
  settings.placement_ = placement_.ForLines(lines);
  return settings;
}

std::optional<double> LargestFittingModule(const LabelStyle& style,
                                           const PaperChoice& paper,
                                           Rotation rotation) {
  // Whole hundredths: what a user types and a printer can tell apart; the
  // symbol only narrows as the module does, so the first that fits is the
  // largest.
  const auto below =
      static_cast<int>(std::ceil(style.moduleMm * 100 - 1e-6)) - 1;
  const auto smallest = static_cast<int>(std::round(kMinModuleMm * 100));
  for (int hundredths =
           std::min(below, static_cast<int>(std::round(kMaxModuleMm * 100)));
       hundredths >= smallest; --hundredths) {
    LabelStyle narrower = style;
    narrower.moduleMm = hundredths / 100.0;
    if (!StyleProblem(narrower).empty()) {
      continue;
    }
    const SymbolLayout symbol(narrower);
    if (FitProblem(paper.Layout(symbol), symbol, rotation).empty()) {
      return narrower.moduleMm;
    }
  }
  return std::nullopt;
}

}  // namespace vantrel
